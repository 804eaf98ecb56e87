/*
 * Starts child processes with posix_spawn and collects their output and exit status.
 * `spawn_process` builds the argument arrays, pipes and signal settings and returns a
 * `ChildProcess`, which owns the pid and the read ends of the pipes. Its waiting methods share a
 * cached status, because a pid can be reaped only once. `run_process` sits on top: it drains both
 * pipes together, enforces the time and output limits, then reaps the child.
 */
#include "platform/src/process.h"

#include "base/src/try.h"
#include "platform/src/process_args.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {

namespace detail {

// Pointers are taken only once `strings` is complete, since growing the vector could move the text
// they point to. With program "ls", argument "-l" and environment A=1, `argc` is 2, `argv` is ls,
// -l, null and `envp` is A=1, null.
ProcessArgs::ProcessArgs(const ChildCommand& command) {
  strings.push_back(command.program.native());
  for (const auto& arg : command.args) strings.push_back(arg);
  const std::size_t argc = strings.size();
  if (command.env) {
    has_env = true;
    for (const auto& [name, value] : *command.env) strings.push_back(name + "=" + value);
  }
  for (std::size_t i = 0; i < argc; ++i) argv.push_back(strings[i].data());
  argv.push_back(nullptr);
  for (std::size_t i = argc; i < strings.size(); ++i) envp.push_back(strings[i].data());
  envp.push_back(nullptr);
}

}  // namespace detail

namespace {

ExitStatus status_from_wait(int raw) {
  ExitStatus status;
  if (WIFEXITED(raw)) status.code = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) status.signal = WTERMSIG(raw);
  return status;
}

}  // namespace

std::string ExitStatus::to_string() const {
  if (code) return fmt::format("exit code: {}", *code);
  if (signal) return fmt::format("signal: {}", *signal);
  return "unknown status";
}

ChildProcess::ChildProcess(pid_t pid, UniqueFd out, UniqueFd err)
    : pid_(pid), out_(std::move(out)), err_(std::move(err)) {}

// The source is left with pid -1, so its destructor neither kills nor waits for the child that
// moved here.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      status_(std::move(other.status_)),
      out_(std::move(other.out_)),
      err_(std::move(other.err_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    reap_on_drop();
    pid_ = std::exchange(other.pid_, -1);
    status_ = std::move(other.status_);
    out_ = std::move(other.out_);
    err_ = std::move(other.err_);
  }
  return *this;
}

ChildProcess::~ChildProcess() { reap_on_drop(); }

// Dropping a running child kills it and blocks until it is reaped, so no zombie stays behind.
void ChildProcess::reap_on_drop() {
  if (pid_ > 0 && !status_) {
    kill();
    (void)wait();
  }
  pid_ = -1;
}

// `waitpid` gives 0 while the child runs, leaving the status empty. Once it reaps the child, the
// kept status answers later calls.
std::optional<ExitStatus> ChildProcess::try_wait() {
  if (status_) return status_;
  if (pid_ <= 0) return std::nullopt;
  int raw = 0;
  const pid_t got = ::waitpid(pid_, &raw, WNOHANG);
  if (got == pid_) status_ = status_from_wait(raw);
  return status_;
}

// The status is checked before the deadline, so a limit of zero still gives one check.
std::optional<ExitStatus> ChildProcess::wait_for(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (auto status = try_wait()) return status;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// WNOWAIT leaves the ended child unreaped, so its pid cannot be reused and a later wait still gets
// the status. `info` starts zeroed because with WNOHANG a child still running also returns 0; only
// `si_pid` tells them apart.
bool ChildProcess::ended_within(std::chrono::milliseconds limit) {
  if (status_) return true;
  if (pid_ <= 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid_)
      return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::expected<ExitStatus, IoError> ChildProcess::wait() {
  if (status_) return *status_;
  if (pid_ <= 0)
    return std::unexpected(io_error(IoErrorKind::InvalidInput, "no process to wait for"));
  int raw = 0;
  while (true) {
    const pid_t got = ::waitpid(pid_, &raw, 0);
    if (got == pid_) break;
    if (got < 0 && errno == EINTR) continue;
    return std::unexpected(io_error_from_errno(errno));
  }
  status_ = status_from_wait(raw);
  return *status_;
}

// Checking first avoids signalling a pid already reaped, which the system may have given to
// another process.
void ChildProcess::kill() {
  if (pid_ > 0 && !try_wait()) ::kill(pid_, SIGKILL);
}

std::expected<ChildProcess, IoError> spawn_process(const ChildCommand& command) {
  detail::ProcessArgs args(command);
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if (command.out == Stdio::Pipe && ::pipe2(out_pipe, O_CLOEXEC) != 0)
    return std::unexpected(io_error_from_errno(errno));
  // Owned at once, so a failure making the second pipe closes the first.
  UniqueFd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (command.err == Stdio::Pipe && ::pipe2(err_pipe, O_CLOEXEC) != 0)
    return std::unexpected(io_error_from_errno(errno));
  UniqueFd err_read(err_pipe[0]), err_write(err_pipe[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copy made by dup2 lacks close-on-exec, so it survives into the program while the pipe's
  // own descriptors do not.
  if (command.out == Stdio::Pipe) posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
  if (command.out == Stdio::Null)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (command.err == Stdio::Pipe) posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);
  if (command.err == Stdio::Null)
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Descriptors another thread opened without close-on-exec must not leak into the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (command.cwd) posix_spawn_file_actions_addchdir_np(&actions, command.cwd->c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A blocked signal mask and an ignored SIGPIPE would otherwise be inherited through exec; the
  // child starts with nothing blocked and SIGPIPE at its default.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (command.own_group) {
    // Group 0 means a new group numbered like the child's pid, which is what lets `run_process`
    // signal the whole group with the negated pid.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = -1;
  // The error comes back as the return value, not in errno.
  const int rc =
      ::posix_spawnp(&pid, args.argv[0], &actions, &attr, args.argv.data(), args.env_or(environ));
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return std::unexpected(io_error_from_errno(rc));
  // The write ends close on return; if the parent kept them, reading would never reach end of
  // file.
  return ChildProcess(pid, std::move(out_read), std::move(err_read));
}

std::expected<CompletedProcess, IoError> run_process(const ChildCommand& command,
                                                     std::optional<std::chrono::milliseconds> limit,
                                                     std::optional<std::size_t> output_limit) {
  const auto deadline =
      std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
  ChildCommand captured = command;
  captured.out = Stdio::Pipe;
  captured.err = Stdio::Pipe;
  ChildProcess child = TRY(spawn_process(captured));
  UniqueFd out = child.take_stdout();
  UniqueFd err = child.take_stderr();
  CompletedProcess result;
  // Both pipes are polled together: reading one to its end first could block a child that has
  // filled the other.
  pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  char buffer[8192];
  while (open > 0) {
    int wait_ms = -1;
    if (limit) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        // The group first: a grandchild holding the pipes open would keep the reads waiting.
        if (command.own_group) ::kill(-child.pid(), SIGKILL);
        child.kill();
        result.timed_out = true;
        break;
      }
      // At least 1 here, as a remainder under a millisecond truncates to 0 and was taken as
      // expired above.
      wait_ms = static_cast<int>(left.count());
    }
    const int ready = ::poll(fds, 2, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) continue;
    for (int i = 0; i < 2; ++i) {
      // Hang-ups and errors also set `revents`, so the read below is what finds the end of the
      // stream.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        const auto got = static_cast<std::size_t>(n);
        // The limit holds for each stream by itself. With a limit of 10, 8 bytes kept and 5 read,
        // 5 > 2, so 2 are added and the run is stopped; filling it exactly is no overflow. The
        // kept size never passes the limit, so the subtraction cannot wrap.
        if (output_limit && got > *output_limit - sinks[i]->size()) {
          sinks[i]->append(buffer, *output_limit - sinks[i]->size());
          result.overflowed = true;
          break;
        }
        sinks[i]->append(buffer, got);
      } else if (n == 0 || errno != EINTR) {
        // `poll` skips negative descriptors, so a finished stream no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
    if (result.overflowed) {
      if (command.own_group) ::kill(-child.pid(), SIGKILL);
      child.kill();
      break;
    }
  }
  // Closed pipes do not mean the child has exited: it can close its output and run on, so the rest
  // of the time limit applies to the exit too.
  if (limit && !result.timed_out && !result.overflowed) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!child.wait_for(std::max(left, std::chrono::milliseconds(0)))) {
      if (command.own_group) ::kill(-child.pid(), SIGKILL);
      child.kill();
      result.timed_out = true;
    }
  }
  if (result.timed_out && command.own_group) ::kill(-child.pid(), SIGKILL);
  result.status = TRY(child.wait());
  return result;
}

}  // namespace platform
