// Calls that the engine answers only once the agent has run wait for that answer however long
// the agent takes, while every other call still ends at the silence limit; the body cap holds for
// both.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "quelvarine/src/client/content_operations.h"
#include "quelvarine/src/client/engine_client.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/tests/data/client/fake_engine.h"

namespace {

using namespace std::chrono_literals;
using quelvarine::ClientError;
using quelvarine::EngineClient;
using quelvarine::HttpLimits;

constexpr HttpLimits kTestLimits{
    .connect = 300ms, .silence = 300ms, .max_body = std::size_t{1} << 20};
// Well past the silence limit, which is only checked about once a second while nothing moves:
// the engine thinks this long before it sends a single byte.
constexpr auto kAgentRun = 2s;

template <class T>
std::string outcome(const std::expected<T, ClientError>& r) {
  return r ? "ok" : r.error().to_string();
}

TEST(LongCalls, WaitForTheAgentWhileOtherCallsKeepTheSilenceLimit) {
  qvtest::FakeEngine engine;
  engine.pause_answers(kAgentRun);
  const EngineClient client = quelvarine::new_engine_client(engine.base_url(), "t", kTestLimits);
  const std::string message = R"({"info":{"role":"other"},"parts":[]})";
  const std::string past_cap((std::size_t{1} << 20) + 1, ' ');
  struct Case {
    const char* name;
    std::string body;
    std::function<std::string()> call;
    std::string expected;  // "ok", or the end of the error text
  };
  const Case cases[] = {
      {"a command", message,
       [&] { return outcome(quelvarine::session_command(client, "s", {.command = "review"})); },
       "ok"},
      {"a summary", "true",
       [&] {
         return outcome(
             quelvarine::session_summarize(client, "s", {.provider_id = "p", .model_id = "m"}));
       },
       "ok"},
      {"an abort, which answers at once on an engine that is well", "true",
       [&] { return outcome(quelvarine::session_abort(client, "s")); },
       "/session/s/abort: the server sent nothing for 300 ms"},
      {"a command whose answer is past the body cap", past_cap,
       [&] { return outcome(quelvarine::session_command(client, "s", {.command = "review"})); },
       "/session/s/command (status 200) was cut off: the answer is larger than 1 MB"},
  };
  for (const Case& c : cases) {
    engine.answer(200, c.body);
    const std::string got = c.call();
    EXPECT_TRUE(got.ends_with(c.expected)) << c.name << ": " << got;
  }
}

}  // namespace
