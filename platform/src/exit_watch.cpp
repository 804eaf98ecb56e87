#include "platform/src/exit_watch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::expected<ExitWatch, IoError> ExitWatch::open(pid_t pid) {
  if (pid <= 0) return std::unexpected(io_error(IoErrorKind::InvalidInput, "no process to watch"));
  // A process descriptor names the process itself, never a later one given the same id.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return std::unexpected(io_error_from_errno(errno));
  return ExitWatch(UniqueFd(fd));
}

bool ExitWatch::ended_within(std::chrono::milliseconds limit) const {
  pollfd entry{fd_.get(), POLLIN, 0};
  const int timeout = static_cast<int>(limit.count() < 0 ? 0 : limit.count());
  int ready = 0;
  do { ready = ::poll(&entry, 1, timeout); } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

}  // namespace platform
