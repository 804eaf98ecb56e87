// A shell in a pseudo terminal is ended as a hang-up ends a terminal, and then its whole session:
// the hang-up reaches the terminal's foreground program whatever the shell does with it; the end
// of the session takes every process still in it, under dash and under bash: a background job, a
// program deaf to SIGHUP and SIGTERM, one that forks all the while; a program that left the
// session (setsid) runs on, and the shell ends too.
#include "platform/src/pty.h"
#include "platform/src/env.h"
#include "platform/src/process_tree.h"
#include "platform/tests/support/process_probe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// Reached only when something hangs.
constexpr std::chrono::seconds kHangBound{120};

// A shell in a pseudo terminal, its output kept, and the thread that waits for it.
class Terminal {
 public:
  explicit Terminal(const char* shell) {
    platform::PtyCommand command{.program = shell, .folder = "/", .env = platform::environment()};
    platform::put_env_pair(command.env, "PS1", "$ ");
    auto child = platform::spawn_in_pty(command, 24, 200);
    EXPECT_TRUE(child.has_value()) << child.error().to_string();
    if (!child) return;
    child_ = std::move(*child);
    waiter_ = std::thread([process = child_.process] { process->wait(); });
  }
  ~Terminal() {
    // What a failed test left running goes too.
    if (child_.process) child_.process->end_session(Clock::now() + std::chrono::seconds(10));
    if (waiter_.joinable()) waiter_.join();
  }
  platform::PtyProcess& process() { return *child_.process; }
  pid_t shell() const { return child_.process ? child_.process->pid() : 0; }
  int master() const { return child_.master.get(); }
  void type(const std::string& line) {
    const std::string bytes = line + "\r";
    ASSERT_EQ(::write(master(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The id a program told as "{name}-{pid}-told", once its output shows it.
  pid_t told(const std::string& name) {
    const std::regex told(name + "-([0-9]+)-told");
    const auto limit = Clock::now() + kHangBound;
    std::smatch match;
    while (!std::regex_search(output_, match, told)) {
      if (Clock::now() > limit || !read_some()) {
        ADD_FAILURE() << name << " never told its id: " << output_;
        return 0;
      }
    }
    return static_cast<pid_t>(std::stol(match[1].str()));
  }

 private:
  bool read_some() {
    pollfd ready{master(), POLLIN, 0};
    if (::poll(&ready, 1, 100) < 0) return false;
    if ((ready.revents & POLLIN) == 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(master(), buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
    return n > 0;
  }

  platform::PtyChild child_;
  std::thread waiter_;
  std::string output_;
};

bool ends(pid_t pid) { return platform_test::all_gone_within(std::array{pid}, kHangBound); }

// A shell that ignores the hang-up runs a program that does not: the hang-up of the terminal's
// foreground group ends the program, while the shell runs on until its session is ended.
TEST(PtySession, AHangUpReachesTheForegroundProgramWhateverTheShellDoes) {
  Terminal terminal("/bin/sh");
  terminal.type(
      "trap '' HUP; perl -e '$SIG{HUP} = q(DEFAULT); print qq(fg-$$-told\\n); sleep 600'");
  const pid_t foreground = terminal.told("fg");
  ASSERT_GT(foreground, 0);
  terminal.process().hang_up();
  EXPECT_TRUE(ends(foreground)) << "the foreground program did not hear the hang-up";
  EXPECT_FALSE(platform_test::process_gone(terminal.shell()));
  terminal.process().end_session(Clock::now() + std::chrono::seconds(10));
  EXPECT_TRUE(platform::session_processes(terminal.shell()).empty());
}

TEST(PtySession, EndingTheSessionLeavesNothingButWhatLeftIt) {
  for (const char* shell : {"/bin/sh", "/bin/bash"}) {
    SCOPED_TRACE(shell);
    Terminal terminal(shell);
    // A job in the background; one deaf to the hang-up and to SIGTERM; one deaf alike that
    // forks without a pause, so that each round of the kill finds children the last one missed;
    // and one that leaves the session, its output no longer the terminal's.
    terminal.type("sleep 100456 & echo job-$!-told");
    terminal.type("sh -c 'trap \"\" HUP TERM; echo deaf-$$-told; exec sleep 100457' &");
    terminal.type(
        "sh -c 'trap \"\" HUP TERM; echo forks-$$-told; i=0; while [ $i -lt 3000 ]; do "
        "sleep 100459 & i=$((i+1)); done; wait' &");
    terminal.type(
        "setsid sh -c 'echo left-$$-told; exec sleep 100458 </dev/null >/dev/null 2>&1' &");
    const pid_t job = terminal.told("job");
    const pid_t deaf = terminal.told("deaf");
    const pid_t forks = terminal.told("forks");
    const pid_t left = terminal.told("left");
    for (const pid_t pid : {job, deaf, forks, left}) ASSERT_GT(pid, 0);
    // Forking while the session ends.
    const auto limit = Clock::now() + kHangBound;
    while (platform::session_processes(terminal.shell()).size() < 50)
      ASSERT_LT(Clock::now(), limit) << "the forks never came";

    terminal.process().hang_up();
    terminal.process().end_session(Clock::now() + std::chrono::seconds(10));
    EXPECT_EQ(platform::session_processes(terminal.shell()), std::vector<pid_t>{})
        << "a process of the session still runs";
    for (const pid_t pid : {terminal.shell(), job, deaf, forks})
      EXPECT_TRUE(platform_test::process_gone(pid)) << pid;
    EXPECT_FALSE(platform_test::process_gone(left)) << "the program that left the session ended";
    ::kill(left, SIGKILL);
  }
}

}  // namespace
