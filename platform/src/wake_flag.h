#pragma once
// A flag that any thread raises and a waiting thread sees at once: its descriptor turns readable
// when the flag is raised, so a thread that waits on sockets, processes or timers waits on the
// flag in the same call and never wakes in slices to look at it.
#include "platform/src/unique_fd.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>

namespace platform {

class WakeFlag {
 public:
  WakeFlag();
  WakeFlag(const WakeFlag&) = delete;
  WakeFlag& operator=(const WakeFlag&) = delete;

  // Raises the flag (again: nothing changes) and wakes every thread that waits on it.
  void raise();
  bool raised() const { return raised_.load(); }
  // Lowers the flag; whether it was raised.
  bool take();
  // Readable while the flag is raised; -1 when the system gave no descriptor, and then a wait
  // sees the flag only when it ends for another reason.
  int fd() const { return fd_.get(); }
  // Waits until the flag is raised or `limit` passed (none: without end); whether it is raised.
  bool wait_for(std::optional<std::chrono::nanoseconds> limit) const;

 private:
  std::atomic<bool> raised_{false};
  UniqueFd fd_;
};

// Waits until one of `fds` is readable (or has hung up) or `limit` passed (none: without end),
// going on after a signal; negative descriptors are left out. Whether one is ready.
bool wait_readable(std::span<const int> fds, std::optional<std::chrono::nanoseconds> limit);

}  // namespace platform
