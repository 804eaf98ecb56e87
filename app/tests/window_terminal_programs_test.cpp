// What a session's terminal started ends with the terminal, against the stand-in engine on the
// headless backend, under dash and under bash: a job in the background and a program deaf to
// SIGHUP and SIGTERM, started in a session's shell by a paste and Enter, are gone after the
// session is deleted, after the pane's Restart and after the application has quit (by the time
// the quit returns, as the process may end then); a program that left the terminal's session
// (setsid) runs on each time.
#include "app/src/core/root.h"
#include "app/src/terminal/terminal_state.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/tests/support/session_shells.h"
#include "platform/tests/support/process_probe.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using platform_test::process_gone;

// What a shell was given to start: its background job, the deaf program and the one that left
// the session, by the ids they told.
struct Started {
  pid_t job = 0, deaf = 0, left = 0;
};

class TerminalPrograms : public apptest::SessionShellsWindow,
                         public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    ::setenv("SHELL", GetParam(), 1);
    ::setenv("PS1", "$ ", 1);
    SessionShellsWindow::SetUp();
  }
  void TearDown() override {
    // Left to run by the window, the programs that left their sessions are ended here.
    for (const pid_t pid : kept_) ::kill(pid, SIGKILL);
    SessionShellsWindow::TearDown();
  }
  // The session shown with the terminal pane, the keyboard on its screen.
  void show(const std::string& id) {
    ASSERT_TRUE(w().click("session-" + id));
    ASSERT_TRUE(until([&] { return root().model.active_session_id == id; }));
    win_->draw();
    if (root().model.panes.right != "terminal") {
      w().keystrokes("ctrl-`");
      win_->draw();
    }
    ASSERT_TRUE(until([&] { return app::active_terminal(root()) != nullptr; }));
    ASSERT_TRUE(w().click("terminal-screen"));
    win_->draw();
  }
  // A line pasted into the shown shell and run by Enter, as a person runs it.
  void run_line(const std::string& line) {
    w().app().write_clipboard(ui::ClipboardItem{line, std::nullopt});
    w().keystrokes("ctrl-shift-v");
    win_->draw();
    w().keystrokes("enter");
    win_->draw();
  }
  // The id a program of the shown shell told as "{name}-{pid}-told".
  pid_t told(const std::string& name) {
    const std::regex told(name + "-([0-9]+)-told");
    std::smatch match;
    std::string text;
    EXPECT_TRUE(until([&] {
      text = shown_text();
      return std::regex_search(text, match, told);
    })) << name
        << " never told its id: " << text;
    return match.empty() ? 0 : static_cast<pid_t>(std::stol(match[1].str()));
  }
  Started start_programs(const std::string& id) {
    show(id);
    run_line(
        "sleep 100456 & echo job-$!-told; "
        "sh -c 'trap \"\" HUP TERM; echo deaf-$$-told; exec sleep 100457' & "
        "setsid sh -c 'echo left-$$-told; exec sleep 100458 </dev/null >/dev/null 2>&1' &");
    const Started started{told("job"), told("deaf"), told("left")};
    EXPECT_GT(started.job, 0);
    EXPECT_GT(started.deaf, 0);
    EXPECT_GT(started.left, 0);
    if (started.left > 0) kept_.push_back(started.left);
    return started;
  }
  static bool all_gone(const std::vector<pid_t>& pids) {
    return std::ranges::all_of(pids, [](pid_t pid) { return pid > 0 && process_gone(pid); });
  }

  std::vector<pid_t> kept_;
};

TEST_P(TerminalPrograms, EndWithTheirTerminalButWhatLeftItsSession) {
  const std::string deleted = titled_session("Deleted");
  const std::string restarted = titled_session("Restarted");
  const std::string quit = titled_session("Quit");
  open_window();
  ASSERT_TRUE(until([&] { return listed(deleted) && listed(restarted) && listed(quit); }));
  win_->draw();
  std::map<std::string, Started> started;
  for (const std::string& id : {deleted, restarted, quit}) {
    started[id] = start_programs(id);
    ASSERT_FALSE(HasFailure()) << id;
  }

  ASSERT_NO_FATAL_FAILURE(delete_by_menu(deleted));
  ASSERT_TRUE(until([&] { return !listed(deleted); }));
  EXPECT_TRUE(platform_test::all_gone_within(
      std::array{started[deleted].job, started[deleted].deaf}, qvtest::kHangBound))
      << "a program of the deleted session's terminal still runs";

  // The pane's Restart; the new shell tells its id.
  ASSERT_NO_FATAL_FAILURE(show(restarted));
  ASSERT_TRUE(w().click("terminal-restart"));
  win_->draw();
  EXPECT_TRUE(platform_test::all_gone_within(
      std::array{started[restarted].job, started[restarted].deaf}, qvtest::kHangBound))
      << "a program of the restarted terminal still runs";
  ASSERT_NO_FATAL_FAILURE(show(restarted));
  run_line("echo shell-$$-told");
  const pid_t new_shell = told("shell");
  ASSERT_GT(new_shell, 0);

  // The application quits: what the terminals started is gone by the time the quit returns,
  // the shell that runs in the restarted terminal too.
  ASSERT_NO_FATAL_FAILURE(show(quit));
  w().app().quit();
  EXPECT_TRUE(all_gone({started[quit].job, started[quit].deaf, new_shell}))
      << "a terminal's program outlives the application";

  for (const pid_t pid : kept_) EXPECT_FALSE(process_gone(pid)) << "a program that left ended";
}

INSTANTIATE_TEST_SUITE_P(Shells, TerminalPrograms, ::testing::Values("/bin/sh", "/bin/bash"),
                         [](const auto& info) {
                           return std::string(info.param) == "/bin/sh" ? "Dash" : "Bash";
                         });

}  // namespace
