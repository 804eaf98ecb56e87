// A client whose engine has ended sends nothing with its token: its requests and its event
// stream are held back on the connection once it is made, before a byte goes out, and end with
// their own text; the stream does not reconnect after it.
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/events/client_event_stream.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/tests/support/fake_sse_server.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct TestEvent {};

std::expected<std::optional<TestEvent>, json::Error> any_event(std::string_view) {
  return TestEvent{};
}

// What the server received, once it has seen `count` connections.
std::vector<std::string> received(const qvtest::FakeSseServer& server, std::size_t count) {
  const auto give_up = std::chrono::steady_clock::now() + qvtest::kHangBound;
  while (server.requests().size() < count && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(10ms);
  return server.requests();
}

TEST(EngineRuns, OnceTheEngineHasEndedNothingGoesOutOnTheConnectionsMade) {
  qvtest::FakeSseServer server({{200, {{"id: 1\ndata: {}\n\n"}}}});
  auto runs = std::make_shared<std::atomic<bool>>(true);
  const auto client = quelvarine::new_engine_client(server.base_url(), "secret", {},
                                                    [runs] { return runs->load(); });
  quelvarine::EventStreamOptions options;
  options.initial_delay = 10ms;
  options.max_delay = 20ms;
  options.max_retries = 5;
  auto stream =
      quelvarine::open_global_event_stream<TestEvent>(client, std::move(options), any_event);
  auto first = stream.next_item();
  ASSERT_TRUE(first && std::holds_alternative<TestEvent>(*first)) << "a running engine is read";

  // The server ends the stream after its one event; by the reconnect the engine has ended.
  runs->store(false);
  auto next = stream.next_item();
  ASSERT_TRUE(next && std::holds_alternative<quelvarine::ClientError>(*next));
  EXPECT_EQ(std::get<quelvarine::ClientError>(*next).to_string(),
            "the engine that served " + server.base_url() +
                "/global/event has ended; the request was not sent");
  EXPECT_FALSE(stream.next_item());
  const auto health = quelvarine::global_health(client);
  ASSERT_FALSE(health.has_value());
  EXPECT_EQ(health.error().to_string(), "the engine that served " + server.base_url() +
                                            "/global/health has ended; the request was not sent");

  const auto requests = received(server, 3);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_TRUE(server.request_has(0, "Authorization: Bearer secret")) << requests[0];
  EXPECT_EQ(requests[1], "") << "the stream's reconnect connected and sent nothing";
  EXPECT_EQ(requests[2], "") << "and so did the request";
}

}  // namespace
