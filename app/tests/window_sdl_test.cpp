// The application's real window on a private X server: start-up opens it at its size, the
// toolbar shows a failed engine start, and closing the application runs the quit hook, which
// stops the engine, before the loop returns.
#include "app/src/core/root.h"
#include "app/src/engine/engine_slot.h"
#include "app/src/views/root_view.h"
#include "app/src/wiring/start_up.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/src/ui.h"
#include "ui/tests/support/xvfb.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(WindowSdl, OpensTheRealWindowAndQuitsThroughTheQuitHook) {
  ui::testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  qvtest::TempDir home;
  {
    ui::App application(std::make_unique<ui::sdl::SdlPlatform>());
    app::Running running =
        app::finish_launching(application, app::StartUpOptions{.start_engine = false,
                                                               .read_settings = false,
                                                               .working_folder = home.path()});
    app::send_app_message(running.sender,
                          app::message::ServerFailed{"no engine here", std::nullopt});
    std::string status;
    ui::Size size;
    bool quit_seen = false;
    auto watch = application.on_quit([&](ui::App&) { quit_seen = true; });
    ui::Task stop = application.timer(std::chrono::milliseconds(600), [&](ui::App& a) {
      ui::Window* w = a.window(running.window.id);
      ASSERT_NE(w, nullptr);
      size = w->viewport_size();
      status = app::engine_status_text(ui::root_view<app::Root>(*w)->read(a).model);
      a.quit();
    });
    ui::sdl::run(application);
    EXPECT_TRUE(quit_seen);
    EXPECT_EQ(size.width, ui::px(1280));
    EXPECT_EQ(size.height, ui::px(820));
    EXPECT_EQ(status, "Server error: no engine here");
    EXPECT_EQ(app::engine_pid(), std::nullopt);
  }
}

}  // namespace
