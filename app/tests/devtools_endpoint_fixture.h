#pragma once
// An endpoint of the test's own on loopback, with the limits the test gives, and the UI thread's
// end of its channel, which the test reads as the UI thread would.
#include "app/src/devtools/cdp_server.h"
#include "app/tests/devtools_client.h"
#include "quelvarine/tests/support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace apptest {

class DevToolsEndpointFixture : public ::testing::Test {
 protected:
  void start(const app::DevToolsLimits& limits = {},
             app::DevToolsThreadStart start_thread = app::start_detached_thread) {
    auto started = app::start_devtools_endpoint(channel.first, limits, std::move(start_thread));
    ASSERT_TRUE(started) << started.error();
    endpoint = std::move(*started);
  }
  // The next message for the UI thread, waited for until the limit.
  std::optional<app::AppMessage> next(std::chrono::milliseconds limit = qvtest::kHangBound) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (auto m = channel.second.try_recv()) return m;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
  }
  // Waits until `done` holds, or the limit passes; gives whether it held.
  static bool eventually(const std::function<bool()>& done) { return qvtest::wait_until(done); }
  std::string path() const { return "/devtools/browser/" + endpoint.token; }
  static std::string body_of(const std::string& answer) {
    const std::size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
  }

  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel =
      ui::channel<app::AppMessage>();
  app::DevToolsEndpoint endpoint;
};

}  // namespace apptest
