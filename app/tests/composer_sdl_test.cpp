// The composer in the application's real window on a private X server: text typed with xdotool
// reaches the composer's field through the window backend, and Enter with no engine keeps it; a
// paste waits for the clipboard's owner, another X client, with the window still answering.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/wiring/start_up.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/src/ui.h"
#include "ui/tests/support/x11_clipboard_owner.h"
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
    const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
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

// Ctrl+V right after the start, the keyboard on the window itself: while the clipboard's owner
// drips its text the window goes on drawing frames and takes a key typed meanwhile, and the text
// lands after it once the owner ends. An owner that never answers, and one that drips for longer
// than a paste waits, are given up, and the window says so.
TEST(ComposerSdl, APasteWaitsForTheClipboardsOwnerWhileTheWindowAnswers) {
  using Owner = ui::testing::X11ClipboardOwner;
  ui::testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  qvtest::TempDir home;
  std::string meanwhile, pasted, silent, dripping;
  uint64_t frames_meanwhile = 0;
  bool under_way = false;
  {
    auto platform = std::make_unique<ui::sdl::SdlPlatform>();
    ui::sdl::SdlPlatform& sdl = *platform;
    // Far longer than typing a key takes: the window must answer while the paste waits. (A
    // window that waited on the UI thread would take the key only once the paste gave up.)
    sdl.set_clipboard_limits({.piece = 600s, .whole = 30s});
    ui::App application(std::move(platform));
    app::Running running =
        app::finish_launching(application, app::StartUpOptions{.start_engine = false,
                                                               .read_settings = false,
                                                               .working_folder = home.path()});
    ui::Window* window = application.window(running.window.id);
    ASSERT_NE(window, nullptr);
    const std::string native = std::to_string(window->platform_window().native_handle());
    auto root = ui::root_view<app::Root>(*window);
    auto text = [&] { return root->read(application).model.composer.text; };
    auto notice = [&] {
      const auto& n = root->read(application).view.notice;
      return n && *n ? **n : std::string();
    };
    std::optional<Owner> owner;
    owner.emplace(
        Owner::Options{.forms = {{"UTF8_STRING", " pasted"}}, .manner = Owner::Manner::Dripping});
    std::vector<pid_t> helpers;
    auto xdotool = [&](const char* verb, const char* what) {
      helpers.push_back(ui::testing::start_process({"xdotool", verb, "--window", native, what}));
    };
    int stage = 0;
    uint64_t frames_at_start = 0;
    const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
    ui::Task drive = application.repeat(200ms, [&](ui::App& a) -> std::optional<ui::Duration> {
      if (stage == 0) {
        xdotool("key", "ctrl+v");
        stage = 1;
      } else if (stage == 1 && owner->pieces_sent() > 0) {
        frames_at_start = window->frame_count();
        xdotool("type", "x");
        stage = 2;
      } else if (stage == 2 && text() == "x") {
        // The key is taken in the turn that handles it; the frame that shows it comes after.
        frames_at_start = window->frame_count();
        stage = 3;
      } else if (stage == 3 && window->frame_count() > frames_at_start) {
        meanwhile = text();
        under_way = !owner->finished() && notice().empty();
        frames_meanwhile = window->frame_count() - frames_at_start;
        owner->finish();
        stage = 4;
      } else if (stage == 4 && owner->finished() && text() != "x") {
        pasted = text();
        sdl.set_clipboard_limits({.piece = 200ms, .whole = 1s});
        owner.reset();
        owner.emplace(
            Owner::Options{.forms = {{"UTF8_STRING", "never"}}, .manner = Owner::Manner::Silent});
        xdotool("key", "ctrl+v");
        stage = 5;
      } else if (stage == 5 && notice().starts_with("Could not paste")) {
        silent = notice();
        owner.reset();
        owner.emplace(Owner::Options{.forms = {{"UTF8_STRING", std::string(100'000, 'd')}},
                                     .manner = Owner::Manner::Dripping});
        xdotool("key", "ctrl+v");
        stage = 6;
      } else if (stage == 6 && notice() != silent && notice().starts_with("Could not paste")) {
        dripping = notice();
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
  EXPECT_EQ(meanwhile, "x") << "the key typed while the paste waits is taken";
  EXPECT_TRUE(under_way) << "the paste was still waiting for its owner";
  EXPECT_GT(frames_meanwhile, 0u) << "the window drew while the paste waited";
  EXPECT_EQ(pasted, "x pasted") << "the text lands where the caret is when it comes";
  EXPECT_EQ(silent, "Could not paste: the clipboard's owner did not answer");
  EXPECT_EQ(dripping,
            "Could not paste: the clipboard's owner took more than 1 s to hand over its text");
}

}  // namespace
