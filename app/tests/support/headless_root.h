#pragma once
// The application's root on the headless UI backend with its message loop running, for tests
// that feed it messages (by hand or from the stand-in engine) and watch the model.
#include "app/src/core/root.h"
#include "app/src/messages/app_message.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/headless/headless.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace apptest {

class HeadlessRoot {
 public:
  // A root built from default settings with `project` as the working folder.
  explicit HeadlessRoot(const std::string& project);
  ~HeadlessRoot();

  app::Root& root();
  const app::AppModel& model() { return root().model; }
  const app::AppMessageSender& sender() const { return sender_; }
  ui::headless::TestApp& test_app() { return app_; }
  ui::headless::TestWindow& window() { return *window_; }

  void post(app::AppMessage message) { app::send_app_message(sender_, std::move(message)); }
  // Runs the UI thread until `done` holds (checked after each turn) or the limit passes.
  bool pump_until(const std::function<bool(const app::AppModel&)>& done,
                  std::chrono::milliseconds limit = qvtest::kHangBound);
  // Runs what is waiting now.
  void pump();
  // Publishes the snapshot through the message loop and returns the slot's copy.
  json::Value snapshot();

 private:
  ui::headless::TestApp app_;
  std::optional<ui::headless::TestWindow> window_;
  app::AppMessageSender sender_;
  ui::Task loop_;
};

}  // namespace apptest
