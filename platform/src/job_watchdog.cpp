#include "platform/src/job_watchdog.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::detail {

namespace {

// The owner's word for "the group is gone, leave"; silence until the link closes means "kill".
constexpr char kStandDown = 's';

bool send_all(int fd, const void* data, std::size_t size) noexcept {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::send(fd, at, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// False at the end of the stream or on an error.
bool read_all(int fd, void* data, std::size_t size) noexcept {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The watchdog's whole life, in a process forked from a threaded one: system calls only.
[[noreturn]] void watch(int link) {
  // A session of its own, so that a signal to the application's group or terminal (Ctrl-C, a
  // hang-up) does not end the watchdog with the application before it has done its work.
  ::setsid();
  // The call itself, not the C library's: a sanitizer's wrapper of prctl takes a lock that another
  // thread of the forked process may have held at the fork, and would wait for it for ever.
  ::syscall(SYS_prctl, PR_SET_NAME, "qv-job-watchdog", 0, 0, 0);
  if (link != 0 && ::dup2(link, 0) < 0) ::_exit(1);
  // Nothing of the application stays open here: a pipe end held by the watchdog would keep its
  // reader from ever seeing the end, and the application's end of the link must close with it.
  ::syscall(SYS_close_range, 1u, ~0u, 0u);
  if (::chdir("/") != 0) ::_exit(1);
  const pid_t self = ::getpid();
  if (!send_all(0, &self, sizeof self)) ::_exit(1);
  pid_t group = 0;
  if (!read_all(0, &group, sizeof group)) ::_exit(0);
  char word = 0;
  ssize_t n;
  do { n = ::read(0, &word, 1); } while (n < 0 && errno == EINTR);
  if (!(n == 1 && word == kStandDown) && group > 0) ::kill(-group, SIGKILL);
  ::_exit(0);
}

}  // namespace

JobWatchdog::JobWatchdog(JobWatchdog&& other) noexcept
    : link_(std::move(other.link_)), pid_(std::exchange(other.pid_, -1)) {}

JobWatchdog& JobWatchdog::operator=(JobWatchdog&& other) noexcept {
  if (this != &other) {
    link_ = std::move(other.link_);
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

std::expected<JobWatchdog, IoError> JobWatchdog::start() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return std::unexpected(io_error_from_errno(errno));
  UniqueFd ours(fds[0]), theirs(fds[1]);
  // Forked twice, so that the watchdog is nobody's child here and never needs reaping.
  const pid_t middle = ::fork();
  if (middle < 0) return std::unexpected(io_error_from_errno(errno));
  if (middle == 0) {
    const pid_t watchdog = ::fork();
    if (watchdog == 0) watch(theirs.get());
    ::_exit(watchdog < 0 ? (errno > 0 && errno < 256 ? errno : 1) : 0);
  }
  theirs.reset();
  int raw = 0;
  while (::waitpid(middle, &raw, 0) < 0) {
    if (errno != EINTR) return std::unexpected(io_error_from_errno(errno));
  }
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0)
    return std::unexpected(io_error_from_errno(WIFEXITED(raw) ? WEXITSTATUS(raw) : EAGAIN));
  pid_t pid = -1;
  if (!read_all(ours.get(), &pid, sizeof pid))
    return std::unexpected(io_error(IoErrorKind::Other, "the job's watchdog did not start"));
  return JobWatchdog(std::move(ours), pid);
}

bool JobWatchdog::arm(pid_t group) const noexcept {
  return link_.valid() && send_all(link_.get(), &group, sizeof group);
}

void JobWatchdog::stand_down() {
  if (link_.valid()) (void)send_all(link_.get(), &kStandDown, 1);
  link_.reset();
  pid_ = -1;
}

}  // namespace platform::detail
