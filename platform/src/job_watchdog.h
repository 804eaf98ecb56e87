#pragma once
// The watchdog of a kill-on-close job: a small process of its own that holds one end of a socket
// from the application and kills the job's whole process group when the application's end closes
// without a word, which is what happens when the application dies, even by SIGKILL. The group's
// leader has a death signal of its own; what the leader started has none, and the watchdog takes
// it too.
#include "platform/src/io_error.h"
#include "platform/src/unique_fd.h"

#include <sys/types.h>

#include <expected>

namespace platform::detail {

class JobWatchdog {
 public:
  JobWatchdog() = default;
  JobWatchdog(JobWatchdog&& other) noexcept;
  JobWatchdog& operator=(JobWatchdog&& other) noexcept;
  JobWatchdog(const JobWatchdog&) = delete;
  JobWatchdog& operator=(const JobWatchdog&) = delete;
  // A watchdog dropped without standing down acts as if the application had died.
  ~JobWatchdog() = default;

  // Starts a watchdog; it runs, with nothing to watch yet, once this returns.
  static std::expected<JobWatchdog, IoError> start();

  // Names the group to kill. Only async-signal-safe calls: the job's child arms its own
  // watchdog after the fork, before it runs anything that could start processes of its own.
  bool arm(pid_t group) const noexcept;
  // The owner has ended the group itself: the watchdog leaves without killing anything.
  void stand_down();
  // The watchdog's process id, while it watches.
  pid_t pid() const { return pid_; }

 private:
  JobWatchdog(UniqueFd link, pid_t pid) : link_(std::move(link)), pid_(pid) {}
  UniqueFd link_;
  pid_t pid_ = -1;
};

}  // namespace platform::detail
