#include "platform/src/exit_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace {

// The kernel's mark in a thread's flags word once it has begun to end.
constexpr unsigned long kThreadExiting = 0x4;

enum class ThreadState { Running, Ending, Unknown };

// How the thread whose status line ("tid (name) S ppid pgrp session tty tpgid flags …") is `line`
// stands: a zombie, a dead one or one marked as exiting has begun to end.
ThreadState thread_state(std::string_view line) {
  const auto close = line.rfind(')');
  if (close == std::string_view::npos) return ThreadState::Unknown;
  line.remove_prefix(close + 1);
  // The state, then five numbers, then the flags.
  std::string_view fields[7];
  for (auto& field : fields) {
    while (line.starts_with(' ')) line.remove_prefix(1);
    const auto end = line.find(' ');
    if (end == std::string_view::npos) return ThreadState::Unknown;
    field = line.substr(0, end);
    line.remove_prefix(end);
  }
  if (fields[0] == "Z" || fields[0] == "X" || fields[0] == "x") return ThreadState::Ending;
  unsigned long flags = 0;
  const auto& text = fields[6];
  if (std::from_chars(text.data(), text.data() + text.size(), flags).ec != std::errc{})
    return ThreadState::Unknown;
  return (flags & kThreadExiting) != 0 ? ThreadState::Ending : ThreadState::Running;
}

struct CloseFolder {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

// What the system answers of a thread that no longer is.
bool thread_gone(int error) { return error == ENOENT || error == ESRCH; }

// Whether every thread of `pid` has begun to end; none when the system does not say.
std::optional<bool> all_threads_ending(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  std::unique_ptr<DIR, CloseFolder> tasks(::opendir(folder.c_str()));
  if (!tasks) return std::nullopt;
  while (const dirent* entry = ::readdir(tasks.get())) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = folder + "/" + entry->d_name + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A thread gone since the listing has ended; one that could not be asked (out of
    // descriptors, say) may live on.
    if (fd < 0) {
      if (thread_gone(errno)) continue;
      return std::nullopt;
    }
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    const int read_error = errno;
    ::close(fd);
    if (n < 0 && !thread_gone(read_error)) return std::nullopt;
    if (n <= 0) continue;
    switch (thread_state(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      case ThreadState::Running: return false;
      case ThreadState::Unknown: return std::nullopt;
      case ThreadState::Ending: break;
    }
  }
  return true;
}

}  // namespace

std::expected<ExitWatch, IoError> ExitWatch::open(pid_t pid) {
  if (pid <= 0) return std::unexpected(io_error(IoErrorKind::InvalidInput, "no process to watch"));
  // A process descriptor names the process itself, never a later one given the same id.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return std::unexpected(io_error_from_errno(errno));
  return ExitWatch(UniqueFd(fd), pid);
}

bool ExitWatch::ended_within(std::chrono::milliseconds limit) const {
  pollfd entry{fd_.get(), POLLIN, 0};
  const int timeout = static_cast<int>(limit.count() < 0 ? 0 : limit.count());
  int ready = 0;
  do { ready = ::poll(&entry, 1, timeout); } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

bool ExitWatch::ending() const {
  const std::optional<bool> threads = all_threads_ending(pid_);
  // Looked for after the threads were read: a process whose end does not show yet had not been
  // waited for, so its id named this very process while they were read.
  return ended_within(std::chrono::milliseconds(0)) || threads.value_or(false);
}

}  // namespace platform
