#pragma once
// The application's window on the headless backend with no engine, on a project folder of its
// own per test (named alike in every run, since the sidebar shows its name in frames), whose
// model the test fills by hand.
#include "app/tests/support/window_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace apptest {

class ModelWindow : public ::testing::Test {
 protected:
  void SetUp() override { open(ui::headless::Rendering::Recorded, ui::Appearance::Light); }
  void TearDown() override;
  // A fresh window; `fill` then sets its model, and the window draws it.
  void open(ui::headless::Rendering rendering, ui::Appearance appearance);
  virtual void fill(app::AppModel& model) = 0;
  void redraw();
  // The window's clock now (ms since the Unix epoch), which its time labels are read by: on this
  // backend it moves only as the test moves the executor's clock.
  double window_now();

  ui::headless::TestWindow& w() { return win_->window(); }
  app::AppModel& model() { return win_->root().model; }
  bool shown(const std::string& id) { return w().bounds(id).has_value(); }

  std::filesystem::path base_, project_;
  std::optional<WindowApp> win_;
};

}  // namespace apptest
