// A client whose engine has ended, or whose connection reached another program at the engine's
// address, sends nothing with its token: its requests and its event stream are held back on the
// connection once it is made, before a byte goes out, and end with their own text; the stream
// does not reconnect after it. The far end of a connection is looked at once, when it is made.
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/events/client_event_stream.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/tests/data/client/fake_engine.h"
#include "quelvarine/tests/support/fake_sse_server.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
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
  const auto client = quelvarine::new_engine_client(
      server.base_url(), "secret", {}, [runs](const quelvarine::PeerAddress*) {
        return runs->load() ? quelvarine::PeerVerdict::Engine : quelvarine::PeerVerdict::Ended;
      });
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

quelvarine::EventStreamOptions quick_stream() {
  quelvarine::EventStreamOptions options;
  options.initial_delay = 10ms;
  options.max_delay = 20ms;
  options.max_retries = 5;
  return options;
}

TEST(EngineRuns, NothingGoesOutOnAConnectionThatReachedAnotherProgram) {
  struct Case {
    quelvarine::PeerVerdict verdict;
    std::string said;  // before the request's address
  } cases[] = {
      {quelvarine::PeerVerdict::OtherProgram, "the engine's address {} is held by another program"},
      {quelvarine::PeerVerdict::Untold, "cannot tell which program holds the engine's address {}"},
  };
  for (const auto& c : cases) {
    qvtest::FakeSseServer server({});
    std::atomic<int> asked_made = 0;
    const auto client = quelvarine::new_engine_client(server.base_url(), "secret", {},
                                                      [&](const quelvarine::PeerAddress* made) {
                                                        if (made == nullptr)
                                                          return quelvarine::PeerVerdict::Engine;
                                                        ++asked_made;
                                                        return c.verdict;
                                                      });
    const auto said = [&](const std::string& path) {
      std::string text = c.said;
      text.replace(text.find("{}"), 2, server.base_url() + path);
      return text + "; the request was not sent";
    };
    const auto health = quelvarine::global_health(client);
    ASSERT_FALSE(health.has_value());
    EXPECT_EQ(health.error().to_string(), said("/global/health"));
    EXPECT_TRUE(health.error().held_back());
    auto stream =
        quelvarine::open_global_event_stream<TestEvent>(client, quick_stream(), any_event);
    auto first = stream.next_item();
    ASSERT_TRUE(first && std::holds_alternative<quelvarine::ClientError>(*first));
    EXPECT_EQ(std::get<quelvarine::ClientError>(*first).to_string(), said("/global/event"));
    EXPECT_FALSE(stream.next_item()) << "nobody reconnects";
    // A second request makes a connection of its own: the one held back is not taken again.
    EXPECT_FALSE(quelvarine::global_health(client).has_value());
    EXPECT_EQ(asked_made.load(), 3);
    const auto requests = received(server, 3);
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& head : requests) EXPECT_EQ(head, "") << "connected, and sent nothing";
  }
}

TEST(EngineRuns, TheFarEndIsLookedAtOnceForEachConnectionMade) {
  qvtest::FakeEngine engine;
  engine.answer(200, R"({"healthy":true,"version":"1"})");
  std::mutex mutex;
  std::vector<std::optional<std::pair<std::string, std::uint16_t>>> asked;
  const auto client = quelvarine::new_engine_client(
      engine.base_url(), "secret", {}, [&](const quelvarine::PeerAddress* made) {
        std::lock_guard lock(mutex);
        asked.emplace_back();
        if (made) asked.back().emplace(std::string(made->address), made->port);
        return quelvarine::PeerVerdict::Engine;
      });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(quelvarine::global_health(client).has_value()) << i;
  const auto seen = engine.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].remote_port, seen[2].remote_port) << "one connection, taken again";
  ASSERT_EQ(asked.size(), 3u) << "asked before each request";
  const std::string port = engine.base_url().substr(engine.base_url().rfind(':') + 1);
  ASSERT_TRUE(asked[0]) << "the connection made has its far end looked at";
  EXPECT_EQ(asked[0]->first, "127.0.0.1");
  EXPECT_EQ(std::to_string(asked[0]->second), port);
  EXPECT_FALSE(asked[1]) << "a connection taken again does not";
  EXPECT_FALSE(asked[2]);
}

}  // namespace
