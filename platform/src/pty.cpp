#include "platform/src/pty.h"

#include "platform/src/process_tree.h"
#include "platform/src/search_path.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::filesystem::path find_program(const std::filesystem::path& program,
                                   const std::vector<EnvPair>& env) {
  if (program.has_parent_path()) return program;
  for (const EnvPair& pair : env) {
    if (pair.first != "PATH") continue;
    for (const auto& folder : split_search_path(pair.second))
      for (const auto& candidate : program_candidates(folder / program))
        if (is_program_file(candidate)) return candidate;
  }
  return program;
}

}  // namespace

void PtyProcess::wait() {
  siginfo_t info{};
  // Waits without reaping: the id stays the process's until its session has been ended.
  while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
  reap_when_free();
}

bool PtyProcess::hold_session() {
  std::lock_guard lock(mutex_);
  if (released_) return false;
  ++signalling_;
  return true;
}

void PtyProcess::let_go(bool ended_session) {
  std::lock_guard lock(mutex_);
  --signalling_;
  released_ = released_ || ended_session;
  reap_when_free();
}

void PtyProcess::hang_up() {
  // Unreaped while held, the process keeps the session's id from any other session.
  if (!hold_session()) return;
  signal_foreground(pid_, SIGHUP);
  ::kill(pid_, SIGHUP);
  let_go(false);
}

bool PtyProcess::session_running() const {
  {
    std::lock_guard lock(mutex_);
    if (released_) return false;
  }
  // Only read: were the session ended and its id taken meanwhile, the answer is merely stale.
  return !session_processes(pid_).empty();
}

void PtyProcess::end_session(std::chrono::steady_clock::time_point until) {
  if (!hold_session()) return;
  (void)kill_session(pid_, until);
  let_go(true);
}

void PtyProcess::reap_when_free() {
  if (reaped_ || !ended_ || !released_ || signalling_ > 0) return;
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
  reaped_ = true;
}

std::expected<PtyChild, IoError> spawn_in_pty(const PtyCommand& command, std::uint16_t rows,
                                              std::uint16_t columns) {
  // Everything the child needs is made before the fork: after it only async-signal-safe calls.
  const std::string program = find_program(command.program, command.env).string();
  const std::string folder = command.folder.string();
  std::vector<std::string> env_text;
  env_text.reserve(command.env.size());
  for (const EnvPair& pair : command.env) env_text.push_back(pair.first + "=" + pair.second);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : command.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& pair : env_text) envp.push_back(pair.data());
  envp.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec closes it unwritten.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) < 0) return std::unexpected(io_error_from_errno(errno));
  UniqueFd report_read(report[0]);
  UniqueFd report_write(report[1]);

  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return std::unexpected(io_error_from_errno(errno));
  if (pid == 0) {
    // The shell starts with the signals as a fresh process has them, not as this one set them
    // (a SIGPIPE ignored here would change how pipelines in the shell end).
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction fresh {};
    fresh.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &fresh, nullptr);
    int err = 0;
    if (::chdir(folder.c_str()) < 0)
      err = errno;
    else {
      ::execve(argv[0], argv.data(), envp.data());
      err = errno;
    }
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  UniqueFd master_fd(master);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  report_write.reset();
  int err = 0;
  ssize_t n;
  while ((n = ::read(report_read.get(), &err, sizeof err)) < 0 && errno == EINTR) {}
  if (n == static_cast<ssize_t>(sizeof err)) {
    // The child that could not start ends by itself, its session with it.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
    IoError error = io_error_from_errno(err);
    error.message = program + ": " + error.message;
    return std::unexpected(std::move(error));
  }
  return PtyChild{std::move(master_fd), std::make_shared<PtyProcess>(pid)};
}

std::expected<void, IoError> resize_pty(int master, std::uint16_t rows, std::uint16_t columns) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  if (::ioctl(master, TIOCSWINSZ, &size) < 0) return std::unexpected(io_error_from_errno(errno));
  return {};
}

}  // namespace platform
