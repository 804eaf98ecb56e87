// The stand-in engine started as the application starts an engine: its address and token work,
// and stopping it leaves no process behind.
#include "quelvarine/src/blocking/start_server_with_config.h"
#include "quelvarine/tests/support/standin.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits up to about 3s for the process to disappear. Signal 0 only tests for existence, and a
// child that ended but was not reaped still exists.
bool gone_soon(int pid) {
  for (int i = 0; i < 300; ++i) {
    if (::kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(StartStandin, AnswersHealthWithItsTokenAndStopsCleanly) {
  // The engine is a separate build target, so a missing binary is reported here with a hint and
  // not as a failed start.
  ASSERT_TRUE(std::filesystem::exists(qvtest::standin_binary()))
      << "build the standin_engine target first";
  qvtest::TempDir home;
  auto started = quelvarine::start_server_with_config(
      qvtest::standin_binary(), home.path().string(), "{\"logLevel\":\"INFO\"}", 20s, {});
  ASSERT_TRUE(started.has_value()) << started.error().to_string();
  EXPECT_TRUE(started->url.starts_with("http://127.0.0.1:"));
  // The engine is told to use port 0, so the address has to carry the real port it was given.
  EXPECT_NE(qvtest::port_of(started->url), 0);

  // Health answers even with an empty token, while the session list needs the right one.
  auto health = qvtest::http("GET", started->url + "/global/health", "");
  EXPECT_EQ(health.status, 200);
  auto refused = qvtest::http("GET", started->url + "/session", "wrong-token");
  EXPECT_EQ(refused.status, 401);
  auto listed =
      qvtest::http("GET", qvtest::with_directory(started->url + "/session", home.path().string()),
                   started->token);
  EXPECT_EQ(listed.status, 200);

  // Taken before the stop, while the handle still has a process to name.
  const auto pid = started->server.server.pid();
  ASSERT_TRUE(pid);
  quelvarine::stop_engine_process(started->server.server);
  EXPECT_TRUE(gone_soon(*pid));
  // Status 0 means that no answer came. Health is asked because it needs no token, so a refusal
  // cannot be mistaken for a stopped engine.
  EXPECT_EQ(qvtest::http("GET", started->url + "/global/health", "").status, 0);
}

}  // namespace
