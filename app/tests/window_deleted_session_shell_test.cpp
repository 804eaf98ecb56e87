// A deleted session takes its terminal with it, against the stand-in engine on the headless
// backend: three sessions, each with a shell, deleted one after another by the row's menu, by
// Ctrl+Backspace and by another client of the engine, leave no shell of theirs; a paste whose
// clipboard's owner answers after the session it was asked for is deleted reaches no shell, and
// the window says why; the permission modes still waiting to be sent for it go with it.
#include "app/src/core/root.h"
#include "app/src/terminal/terminal_state.h"
#include "app/src/views/terminal/terminal_feature.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/tests/support/standin_window.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace {

class DeletedSessionShell : public apptest::StandinWindow {
 protected:
  void SetUp() override {
    ::setenv("SHELL", "/bin/sh", 1);
    ::setenv("PS1", "$ ", 1);
    StandinWindow::SetUp();
  }
  ui::headless::TestWindow& w() { return win_->window(); }
  app::Root& root() { return win_->root(); }
  bool until(const std::function<bool()>& done) { return win_->pump_until(done); }
  bool listed(const std::string& id) {
    return std::ranges::find(root().model.sessions, id, &app::SessionEntry::id) !=
           root().model.sessions.end();
  }
  std::string shown_text() {
    app::TerminalSession* session = app::active_terminal(root());
    return session != nullptr ? session->screen_text() : std::string();
  }
  // Opens the session with the terminal pane showing, its shell at its prompt, and returns the
  // shell's process id as the shell tells it.
  pid_t open_with_shell(const std::string& id) {
    EXPECT_TRUE(w().click("session-" + id));
    EXPECT_TRUE(until([&] { return root().model.active_session_id == id; }));
    if (root().model.panes.right != "terminal") {
      w().keystrokes("ctrl-`");
      win_->draw();
    }
    EXPECT_TRUE(until([&] { return shown_text().ends_with("$"); })) << shown_text();
    app::TerminalSession* session = app::active_terminal(root());
    if (session == nullptr) return 0;
    EXPECT_TRUE(session->send_text("echo pid-$$-told\n"));
    std::string text;
    EXPECT_TRUE(until([&] {
      text = shown_text();
      return text.find("-told\n") != std::string::npos;
    })) << text;
    const auto at = text.rfind("\npid-");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 5);
  }
  static bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }
  bool has_terminal(const std::string& id) { return root().terminal->sessions.contains(id); }
  // The window on two sessions of the project, hearing the engine's events.
  void open_on_two_sessions() {
    kept_ = titled_session("Kept");
    deleted_ = titled_session("Deleted");
    open_window();
    ASSERT_TRUE(until([&] { return listed(kept_) && listed(deleted_); }));
    ASSERT_TRUE(until_stream_connected(deleted_));
    win_->draw();
  }
  // The sidebar takes the keyboard, so Ctrl+Backspace asks about the active session.
  void keyboard_on_window() {
    (void)ui::root_view<app::Root>(w().window())->update(w().app(), [&](app::Root& r, auto&) {
      r.view.composer.root_focus.focus(w().window());
    });
  }

  std::string kept_, deleted_;
};

TEST_F(DeletedSessionShell, EachWayOfDeletingASessionEndsItsShell) {
  const std::string by_menu = titled_session("By the menu");
  const std::string by_key = titled_session("By the key");
  const std::string elsewhere = titled_session("Elsewhere");
  open_window();
  ASSERT_TRUE(until([&] { return listed(by_menu) && listed(by_key) && listed(elsewhere); }));
  ASSERT_TRUE(until_stream_connected(elsewhere));
  win_->draw();
  std::map<std::string, pid_t> shells;
  for (const std::string& id : {by_menu, by_key, elsewhere}) {
    shells[id] = open_with_shell(id);
    ASSERT_GT(shells[id], 0) << id;
  }

  struct Case {
    const char* how;
    std::string id;
    std::function<void()> remove;
  };
  const Case cases[] = {
      {"the row's menu", by_menu,
       [&] {
         ASSERT_TRUE(w().click("session-" + by_menu));
         ASSERT_TRUE(until([&] { return root().model.active_session_id == by_menu; }));
         win_->draw();
         ASSERT_TRUE(w().click("menu-" + by_menu));
         win_->draw();
         ASSERT_TRUE(w().click("delete-" + by_menu));
         win_->draw();
         ASSERT_TRUE(w().click("delete-yes-" + by_menu));
       }},
      {"Ctrl+Backspace", by_key,
       [&] {
         ASSERT_TRUE(w().click("session-" + by_key));
         ASSERT_TRUE(until([&] { return root().model.active_session_id == by_key; }));
         keyboard_on_window();
         w().keystrokes("ctrl-backspace");
         win_->draw();
         ASSERT_EQ(root().sessions.delete_confirm, by_key);
         w().keystrokes("enter");
       }},
      {"another client", elsewhere,
       [&] { ASSERT_EQ(call("DELETE", "/session/" + elsewhere).status, 200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(c.remove());
    ASSERT_TRUE(until([&] { return !listed(c.id); }));
    ASSERT_FALSE(has_terminal(c.id)) << "the session's terminal is still kept";
    EXPECT_TRUE(until([&] { return gone(shells[c.id]); })) << "its shell still runs";
  }
  for (const auto& [id, pid] : shells) EXPECT_TRUE(gone(pid)) << id;
}

// Ctrl+Shift+V with the clipboard's owner holding its answer; the session is deleted by another
// client meanwhile. When the owner answers, the text has no shell to go to: the window says so,
// and neither the shell now shown nor any other reads it.
TEST_F(DeletedSessionShell, APasteWaitingForTheClipboardWhenItsSessionIsDeletedIsDropped) {
  ASSERT_NO_FATAL_FAILURE(open_on_two_sessions());
  ASSERT_GT(open_with_shell(kept_), 0);
  const pid_t shell = open_with_shell(deleted_);
  ASSERT_GT(shell, 0);
  ASSERT_TRUE(w().click("terminal-screen"));
  win_->draw();
  ASSERT_TRUE(root().terminal->focus.is_focused(w().window()));

  ui::headless::HeadlessPlatform& platform = win_->test_app().platform();
  platform.hold_clipboard_reads = true;
  w().app().write_clipboard(ui::ClipboardItem{"echo gone-$((6*7))\n", std::nullopt});
  w().keystrokes("ctrl-shift-v");
  win_->draw();
  ASSERT_EQ(call("DELETE", "/session/" + deleted_).status, 200);
  ASSERT_TRUE(until([&] { return !listed(deleted_); }));
  platform.answer_held_clipboard_reads();
  platform.hold_clipboard_reads = false;
  win_->draw();
  const auto& notice = root().view.notice;
  EXPECT_EQ(notice ? **notice : std::string(), app::kPasteTargetClosed);
  EXPECT_TRUE(root().view.notice_is_error);
  EXPECT_FALSE(has_terminal(deleted_));

  // What a shell reads after the answer comes after anything the answer sent it.
  for (auto& [key, session] : root().terminal->sessions) {
    SCOPED_TRACE(key);
    if (!session->running()) continue;
    ASSERT_TRUE(session->send_text("echo after-$((6*7))\n"));
    EXPECT_TRUE(until([&] {
      return session->screen_text().find("\nafter-42") != std::string::npos;
    })) << session->screen_text();
    EXPECT_EQ(session->screen_text().find("gone"), std::string::npos) << session->screen_text();
  }
  EXPECT_TRUE(until([&] { return gone(shell); })) << "the deleted session's shell still runs";
}

// Shift+Tab twice while the engine holds the first mode's update: the second waits for its
// answer. The session is deleted by another client meanwhile; the mode waiting for it goes with
// it, so that once the first is answered nothing more is sent for a session the engine no longer
// has.
TEST_F(DeletedSessionShell, AModeWaitingToBeSentGoesWithItsDeletedSession) {
  ASSERT_NO_FATAL_FAILURE(open_on_two_sessions());
  ASSERT_TRUE(w().click("session-" + deleted_));
  ASSERT_TRUE(until([&] { return root().model.active_session_id == deleted_; }));
  hold("update", 2);
  keyboard_on_window();
  w().keystrokes("shift-tab");
  ASSERT_TRUE(until([&] { return held("update") == 1; }));
  w().keystrokes("shift-tab");
  win_->draw();
  ASSERT_EQ(root().sessions.mode_sends.at(deleted_).size(), 2u) << "the second waits";
  ASSERT_EQ(call("DELETE", "/session/" + deleted_).status, 200);
  ASSERT_TRUE(until([&] { return !listed(deleted_); }));
  EXPECT_FALSE(root().sessions.mode_sends.contains(deleted_)) << "its waiting mode would be sent";
  release("update");
}

}  // namespace
