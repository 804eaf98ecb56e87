#include "app/tests/support/model_window.h"

#include "app/src/core/root.h"
#include "app/src/model/wall_clock.h"

#include <unistd.h>

namespace apptest {

void ModelWindow::TearDown() {
  win_.reset();
  std::filesystem::remove_all(base_);
}

void ModelWindow::open(ui::headless::Rendering rendering, ui::Appearance appearance) {
  win_.reset();
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  base_ =
      std::filesystem::temp_directory_path() / (std::string(test->test_suite_name()) + "-" +
                                                std::to_string(::getpid()) + "-" + test->name());
  project_ = base_ / "project";
  std::filesystem::create_directories(project_);
  win_.emplace(project_, rendering, appearance);
  fill(win_->root().model);
  redraw();
}

void ModelWindow::redraw() {
  win_->window().window().refresh();
  win_->draw();
}

double ModelWindow::window_now() {
  return app::now_unix_millis(win_->root().clock, win_->test_app().app().executor().now());
}

}  // namespace apptest
