#include "platform/src/job.h"

#include "base/src/try.h"
#include "platform/src/launcher_thread.h"
#include "platform/src/process_args.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

KillOnCloseJob::KillOnCloseJob(KillOnCloseJob&& other) noexcept
    : group_(std::exchange(other.group_, -1)), watchdog_(std::move(other.watchdog_)) {}

KillOnCloseJob& KillOnCloseJob::operator=(KillOnCloseJob&& other) noexcept {
  if (this != &other) {
    close();
    group_ = std::exchange(other.group_, -1);
    watchdog_ = std::move(other.watchdog_);
  }
  return *this;
}

void KillOnCloseJob::close() {
  if (group_ > 0) ::kill(-group_, SIGKILL);
  group_ = -1;
  // Only now: the group is gone, and the watchdog must not kill an id that may be reused.
  watchdog_.stand_down();
}

namespace {

[[noreturn]] void child_fail(int report_fd) {
  const int err = errno;
  ssize_t ignored = ::write(report_fd, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

struct ChildFds {
  int in, out, err, report;
  const int* extra = nullptr;
  std::size_t extra_count = 0;
};

// Runs in the forked child: only calls that are safe between fork and exec.
[[noreturn]] void exec_child(const detail::ProcessArgs& args, pid_t parent,
                             const detail::JobWatchdog& watchdog, ChildFds fds) {
  if (::setpgid(0, 0) != 0) child_fail(fds.report);
  // Before anything runs that could start processes of its own.
  if (!watchdog.arm(::getpid())) child_fail(fds.report);
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) child_fail(fds.report);
  // The parent may have died before the death signal was armed.
  if (::getppid() != parent) ::_exit(127);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  if (::dup2(fds.in, 0) < 0) child_fail(fds.report);
  if (fds.out >= 0 && ::dup2(fds.out, 1) < 0) child_fail(fds.report);
  if (fds.err >= 0 && ::dup2(fds.err, 2) < 0) child_fail(fds.report);
  // The handed descriptors move out of the way first, so that none is overwritten before it
  // has been moved to its own number.
  if (fds.extra_count > 0) {
    const int report = ::fcntl(fds.report, F_DUPFD_CLOEXEC, 64);
    if (report < 0) child_fail(fds.report);
    fds.report = report;
  }
  int moved[16];
  const std::size_t extra = fds.extra_count < 16 ? fds.extra_count : 16;
  for (std::size_t i = 0; i < extra; ++i) {
    moved[i] = ::fcntl(fds.extra[i], F_DUPFD_CLOEXEC, 64);
    if (moved[i] < 0) child_fail(fds.report);
  }
  for (std::size_t i = 0; i < extra; ++i)
    if (::dup2(moved[i], 3 + static_cast<int>(i)) < 0) child_fail(fds.report);
  // Descriptors another thread opened without close-on-exec must not leak into the child.
  ::syscall(SYS_close_range, 3u + static_cast<unsigned>(extra), ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
  ::execve(args.argv[0], args.argv.data(), args.env_or(environ));
  child_fail(fds.report);
}

int open_stdio(Stdio kind, int pipe_fds[2], bool for_write) {
  if (kind == Stdio::Pipe) return ::pipe2(pipe_fds, O_CLOEXEC);
  pipe_fds[0] = pipe_fds[1] = -1;
  if (kind == Stdio::Null) {
    const int fd = ::open("/dev/null", (for_write ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return -1;
    pipe_fds[for_write ? 1 : 0] = fd;
  }
  return 0;
}

}  // namespace

std::expected<JobChild, IoError> spawn_in_job(const ChildCommand& command) {
  detail::ProcessArgs args(command);
  UniqueFd null_in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!null_in.valid()) return std::unexpected(io_error_from_errno(errno));
  int out_fds[2], err_fds[2], report_fds[2];
  if (open_stdio(command.out, out_fds, true) != 0)
    return std::unexpected(io_error_from_errno(errno));
  UniqueFd out_read(out_fds[0]), out_write(out_fds[1]);
  if (open_stdio(command.err, err_fds, true) != 0)
    return std::unexpected(io_error_from_errno(errno));
  UniqueFd err_read(err_fds[0]), err_write(err_fds[1]);
  if (::pipe2(report_fds, O_CLOEXEC) != 0) return std::unexpected(io_error_from_errno(errno));
  UniqueFd report_read(report_fds[0]), report_write(report_fds[1]);
  auto watchdog = TRY(detail::JobWatchdog::start());

  const pid_t parent = ::getpid();
  pid_t pid = -1;
  int fork_errno = 0;
  detail::run_on_launcher_thread([&] {
    pid = ::fork();
    if (pid == 0)
      exec_child(args, parent, watchdog,
                 {null_in.get(), out_write.get(), err_write.get(), report_write.get(),
                  command.extra_fds.data(), command.extra_fds.size()});
    if (pid < 0) fork_errno = errno;
  });
  if (pid < 0) return std::unexpected(io_error_from_errno(fork_errno));
  // Also from this side, so that closing the job right away cannot miss the child.
  ::setpgid(pid, pid);
  report_write.reset();
  out_write.reset();
  err_write.reset();

  ChildProcess child(pid, std::move(out_read), std::move(err_read));
  KillOnCloseJob job(pid, std::move(watchdog));
  int child_errno = 0;
  ssize_t n;
  do {
    n = ::read(report_read.get(), &child_errno, sizeof child_errno);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    // Closed before the child is reaped, while its id still names the group.
    job.close();
    (void)child.wait();
    return std::unexpected(io_error_from_errno(child_errno));
  }
  return JobChild{std::move(child), std::move(job)};
}

}  // namespace platform
