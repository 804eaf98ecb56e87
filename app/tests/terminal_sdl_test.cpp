// The terminal pane in the application's real window on a private X server, with the clipboard
// owned by another X client of the test's own: Ctrl+Shift+V waits for that owner, the session the
// paste was asked for is deleted by another client of the engine meanwhile (its
// "session.deleted"), and once the owner hands its text over it reaches no shell; the window says
// why.
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/session_edits.h"
#include "app/src/terminal/terminal_state.h"
#include "app/src/views/terminal/terminal_feature.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/src/wiring/start_up.h"
#include "json/src/reader.h"
#include "quelvarine/tests/support/test_env.h"
#include "ui/src/platform/sdl/sdl_platform.h"
#include "ui/src/ui.h"
#include "ui/tests/support/x11_clipboard_owner.h"
#include "ui/tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// The test runs as numbered stages inside the application's own loop, each waiting for something
// seen on a screen, in the model or at the clipboard owner. What it learns is copied into locals
// and mostly checked after the window is gone.
TEST(TerminalSdl, APasteWhoseSessionWasDeletedBeforeTheOwnerAnsweredReachesNoShell) {
  using Owner = ui::testing::X11ClipboardOwner;
  ui::testing::XvfbDisplay server;
  if (!server.running()) GTEST_SKIP() << "Xvfb could not start a display";
  // Set before the platform and the shells start, as both take their settings from the
  // environment. The plain prompt is what the stages wait for, as a screen ending in "$".
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SHELL", "/bin/sh", 1);
  setenv("PS1", "$ ", 1);
  // Declared outside the block below, so the folder outlives the application and the shells
  // working in it.
  qvtest::TempDir home;
  constexpr auto npos = std::string::npos;
  std::string notice_seen, kept_screen, gone_screen;
  bool under_way = false, shell_gone = false;
  {
    auto platform = std::make_unique<ui::sdl::SdlPlatform>();
    // Far longer than the delete takes: the paste is still waiting when the session goes.
    platform->set_clipboard_limits({.piece = 600s, .whole = 600s});
    ui::App application(std::move(platform));
    app::Running running =
        app::finish_launching(application, app::StartUpOptions{.start_engine = false,
                                                               .read_settings = false,
                                                               .working_folder = home.path(),
                                                               .keep_awake = false});
    ui::Window* window = application.window(running.window.id);
    ASSERT_NE(window, nullptr);
    // xdotool takes the window as a decimal number in its arguments.
    const std::string native = std::to_string(window->platform_window().native_handle());
    auto root = ui::root_view<app::Root>(*window);
    auto with_root = [&](auto&& f) {
      (void)root->update(application, [&](app::Root& r, ui::Context<app::Root>& cx) { f(r, cx); });
    };
    // A session that has no terminal reads as an empty screen, so a stage can ask for one before
    // it is opened or after it is deleted.
    auto screen_of = [&](const std::string& key) {
      const auto& sessions = root->read(application).terminal->sessions;
      const auto it = sessions.find(key);
      return it == sessions.end() ? std::string() : it->second->screen_text();
    };
    // The notice has two layers that may each be unset; either one unset counts as no notice.
    auto notice = [&] {
      const auto& n = root->read(application).view.notice;
      return n && *n ? **n : std::string();
    };
    // No engine runs, so the two sessions are put into the model by hand before the first is
    // opened.
    with_root([&](app::Root& r, ui::Context<app::Root>& cx) {
      r.model.sessions = {
          app::SessionEntry{.id = "ses_kept", .title = "Kept", .directory = home.path().string()},
          app::SessionEntry{.id = "ses_gone", .title = "Gone", .directory = home.path().string()}};
      app::open_session(r, "ses_kept");
      app::run_root_command(r, app::command::ShowSidePane{"terminal"}, *window, cx);
      app::ensure_terminal(r);
    });
    // Outside the callback, because the owner must go on serving the clipboard from one tick to
    // the next.
    std::optional<Owner> owner;
    std::vector<pid_t> helpers;
    pid_t shell = 0;
    int stage = 0;
    const auto deadline = std::chrono::steady_clock::now() + qvtest::kHangBound;
    // Each tick acts on at most one stage. The returned duration sets the wait before the next
    // tick, and nullopt ends the task.
    ui::Task drive = application.repeat(50ms, [&](ui::App& a) -> std::optional<ui::Duration> {
      if (stage == 0 && screen_of("ses_kept").ends_with("$")) {
        // The second session's shell, shown and given the keyboard, tells its process id.
        with_root([&](app::Root& r, auto&) {
          app::open_session(r, "ses_gone");
          app::ensure_terminal(r);
        });
        stage = 1;
      } else if (stage == 1 && screen_of("ses_gone").ends_with("$")) {
        with_root([&](app::Root& r, auto&) {
          // The key press below goes to the window, and reaches this terminal only if it has the
          // focus.
          r.terminal->focus.focus(*window);
          (void)app::active_terminal(r)->send_text("echo pid-$$-told\n");
        });
        stage = 2;
      } else if (stage == 2 && screen_of("ses_gone").find("-told\n") != std::string::npos) {
        const std::string text = screen_of("ses_gone");
        shell = std::atoi(text.c_str() + text.rfind("\npid-") + 5);
        // The shell alone can turn the sum into 42, so "gone-42" on a screen proves that the paste
        // was run and not just shown. The owner drips its text out in pieces, which keeps the
        // transfer open until finish().
        owner.emplace(Owner::Options{.forms = {{"UTF8_STRING", "echo gone-$((6*7))\n"}},
                                     .manner = Owner::Manner::Dripping});
        helpers.push_back(
            ui::testing::start_process({"xdotool", "key", "--window", native, "ctrl+shift+v"}));
        stage = 3;
      } else if (stage == 3 && owner->pieces_sent() > 0) {
        // Noted before the delete: pieces have come but the text is not complete, which is the
        // moment the test is about.
        under_way = !owner->finished();
        auto deleted =
            json::parse(R"({"type":"session.deleted","properties":{"info":{"id":"ses_gone",)"
                        R"("title":"Gone","directory":"/p","time":{"created":1,"updated":2}}}})");
        // Takes the same message channel as the application's other events, so the delete is
        // handled on the ordinary path.
        send_app_message(root->read(a).sender, app::message::Event{std::move(*deleted), nullptr});
        stage = 4;
      } else if (stage == 4 && !app::has_session(root->read(a).model, "ses_gone")) {
        // The owner may finish only once the model has dropped the session; earlier, the paste
        // would still have a valid target.
        owner->finish();
        stage = 5;
      } else if (stage == 5 && owner->finished() &&
                 (!notice().empty() || screen_of("ses_gone").find("\ngone-42") != npos)) {
        // Stage 5 ends on the notice or on the pasted command's output, so a paste that did get
        // through fails the checks below at once instead of running into the deadline.
        notice_seen = notice();
        with_root([&](app::Root& r, auto&) {
          // A marker for whichever shells remain. A shell reads its input in order, so once
          // "after-42" shows, a paste that had reached it before would show as well.
          for (auto& [key, session] : r.terminal->sessions)
            (void)session->send_text("echo after-$((6*7))\n");
        });
        stage = 6;
      } else if (stage == 6 && screen_of("ses_kept").find("\nafter-42") != npos) {
        kept_screen = screen_of("ses_kept");
        gone_screen = screen_of("ses_gone");
        stage = 7;
      } else if (stage == 7 && ::kill(shell, 0) != 0 && errno == ESRCH) {
        // Signal 0 sends nothing and just asks whether the process exists; ESRCH means the id is
        // no longer in use.
        shell_gone = true;
        a.quit();
        return std::nullopt;
      }
      // On a hang the loop stops and the flags keep their starting values, so the test fails on
      // its checks and does not block.
      if (std::chrono::steady_clock::now() > deadline) {
        a.quit();
        return std::nullopt;
      }
      return 20ms;
    });
    // Runs the stages above; it returns after quit().
    ui::sdl::run(application);
    for (pid_t p : helpers)
      if (p > 0) ui::testing::finish_process(p, 5000ms);
    EXPECT_FALSE(root->read(application).terminal->sessions.contains("ses_gone"));
  }
  EXPECT_TRUE(under_way) << "the paste was still waiting for its owner";
  EXPECT_EQ(notice_seen, app::kPasteTargetClosed);
  EXPECT_NE(kept_screen.find("\nafter-42"), npos) << kept_screen;
  // Looks for "gone" alone, so text that was pasted into the other session but never run is caught
  // too.
  EXPECT_EQ(kept_screen.find("gone"), npos) << kept_screen;
  EXPECT_EQ(gone_screen.find("gone-42"), npos) << "the deleted session's shell ran the paste";
  EXPECT_TRUE(shell_gone) << "the deleted session's shell still runs";
}

}  // namespace
