// The composer in the application's real window on a private X server: text typed with xdotool
// reaches the composer's field through the window backend, and Enter with no engine keeps it.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/wiring/start_up.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/src/ui.h"
#include "ui/tests/support/xvfb.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ComposerSdl, TypedTextReachesTheComposer) {
  ui::testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  qvtest::TempDir home;
  std::string typed, after_enter;
  {
    ui::App application(std::make_unique<ui::sdl::SdlPlatform>());
    app::Running running =
        app::finish_launching(application, app::StartUpOptions{.start_engine = false,
                                                               .read_settings = false,
                                                               .working_folder = home.path()});
    ui::Window* window = application.window(running.window.id);
    ASSERT_NE(window, nullptr);
    const std::string native = std::to_string(window->platform_window().native_handle());
    auto root = ui::root_view<app::Root>(*window);
    auto text = [&] { return root->read(application).model.composer.text; };
    std::vector<pid_t> helpers;
    int stage = 0;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    ui::Task drive = application.repeat(200ms, [&](ui::App& a) -> std::optional<ui::Duration> {
      if (stage == 0) {
        (void)root->update(a, [&](app::Root& r, ui::Context<app::Root>& cx) {
          app::run_root_command(r, app::command::FocusComposer{}, *window, cx);
        });
        stage = 1;
        return 200ms;
      }
      if (stage == 1) {
        helpers.push_back(ui::testing::start_process(
            {"xdotool", "type", "--delay", "5", "--window", native, "hello there"}));
        stage = 2;
      } else if (stage == 2 && text() == "hello there") {
        typed = text();
        helpers.push_back(
            ui::testing::start_process({"xdotool", "key", "--window", native, "Return"}));
        stage = 3;
        return 600ms;
      } else if (stage == 3) {
        after_enter = text();
        a.quit();
        return std::nullopt;
      }
      if (std::chrono::steady_clock::now() > deadline) {
        a.quit();
        return std::nullopt;
      }
      return 20ms;
    });
    ui::sdl::run(application);
    for (pid_t p : helpers)
      if (p > 0) ui::testing::finish_process(p, 5000ms);
  }
  EXPECT_EQ(typed, "hello there");
  EXPECT_EQ(after_enter, "hello there") << "with no engine the text stays in the composer";
}

}  // namespace
