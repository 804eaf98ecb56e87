#include "platform/src/wake_flag.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

namespace platform {

WakeFlag::WakeFlag() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeFlag::raise() {
  raised_.store(true);
  if (!fd_.valid()) return;
  const std::uint64_t one = 1;
  // A counter already at its top stays readable, which is all a waiter needs.
  while (::write(fd_.get(), &one, sizeof one) < 0 && errno == EINTR) {}
}

bool WakeFlag::take() {
  const bool was = raised_.exchange(false);
  if (fd_.valid()) {
    std::uint64_t count = 0;
    while (::read(fd_.get(), &count, sizeof count) < 0 && errno == EINTR) {}
  }
  return was;
}

bool WakeFlag::wait_for(std::optional<std::chrono::nanoseconds> limit) const {
  if (raised()) return true;
  const int fds[] = {fd_.get()};
  (void)wait_readable(fds, limit);
  return raised();
}

bool wait_readable(std::span<const int> fds, std::optional<std::chrono::nanoseconds> limit) {
  std::vector<pollfd> entries;
  for (const int fd : fds)
    if (fd >= 0) entries.push_back(pollfd{fd, POLLIN, 0});
  using Clock = std::chrono::steady_clock;
  const auto deadline = limit ? std::optional(Clock::now() + *limit) : std::nullopt;
  while (true) {
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      timeout = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX));
    }
    // With nothing to watch, the wait is only the time limit.
    const int ready = ::poll(entries.data(), entries.size(), timeout);
    if (ready > 0) return true;
    if (ready == 0) {
      if (!deadline || Clock::now() >= *deadline) return false;
      continue;  // woke a little early: the limit is whole milliseconds
    }
    if (errno != EINTR) return false;
  }
}

}  // namespace platform
