#pragma once
// The real start-up on the headless UI backend: the window, the root view and its message loop
// as the application opens them, with the engine handed over by the test (the stand-in, or a
// failure) instead of the engine-starter thread, unless the test asks for the starter itself.
// Driven by element id.
#include "app/src/core/root.h"
#include "app/src/wiring/start_up.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/headless/headless.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace apptest {

class WindowApp {
 public:
  // `read_settings`: start-up reads the settings file of the configuration folder the test set.
  // `start_engine`: start-up's own engine starter starts the engine.
  WindowApp(const std::filesystem::path& project, ui::headless::Rendering rendering,
            ui::Appearance appearance = ui::Appearance::Light, bool read_settings = false,
            bool start_engine = false);
  ~WindowApp();

  app::Root& root();
  const app::AppModel& model() { return root().model; }
  ui::headless::TestApp& test_app() { return app_; }
  ui::headless::TestWindow& window() { return *window_; }
  void post(app::AppMessage message);

  // Runs the UI thread and draws until `done` holds or the limit passes.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = qvtest::kHangBound);
  void draw() { window_->draw(); }

 private:
  ui::headless::TestApp app_;
  std::optional<app::Running> running_;
  std::optional<ui::headless::TestWindow> window_;
};

}  // namespace apptest
