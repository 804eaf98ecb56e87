/*
 * Launches the application on a headless platform and lets a test drive it from its own thread.
 * Messages go in through post, and pump_until draws until their effect shows in the state that
 * root() exposes.
 */
#include "app/tests/support/window_app.h"

#include "ui/src/ui.h"

namespace apptest {

WindowApp::WindowApp(const std::filesystem::path& project, ui::headless::Rendering rendering,
                     ui::Appearance appearance, bool read_settings, bool start_engine)
    : app_(rendering) {
  // Comes before finish_launching, which opens the window, so the first frame already has this
  // appearance.
  app_.platform().appearance_ = appearance;
  running_.emplace(
      app::finish_launching(app_.app(), app::StartUpOptions{.start_engine = start_engine,
                                                            .read_settings = read_settings,
                                                            .working_folder = project,
                                                            .keep_awake = false}));
  window_.emplace(app_, running_->window);
  window_->draw();
}

WindowApp::~WindowApp() {
  // The window wrapper goes before the running application it was made from, and both before app_,
  // which is destroyed last as the first member.
  window_.reset();
  running_.reset();
}

// The cast lets tests change the state directly; such a change does not pass through an update of
// the view.
app::Root& WindowApp::root() {
  auto entity = ui::root_view<app::Root>(window_->window());
  return const_cast<app::Root&>(entity->read(app_.app()));
}

void WindowApp::post(app::AppMessage message) {
  app::send_app_message(running_->sender, std::move(message));
}

bool WindowApp::pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    window_->draw();
    // Checked after a draw and before the deadline, so `done` is called at least once even with a
    // limit of zero.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Sleeps at most 20 ms at a time, so conditions that do not wake the UI thread are still
    // checked again.
    app_.app().executor().waker()->wait(std::chrono::milliseconds(20));
  }
}

}  // namespace apptest
