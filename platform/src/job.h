#pragma once
// The kill-on-close job: a child that leads its own process group, and whose whole group is
// killed when the job is closed or when this process dies (even by SIGKILL).
#include "platform/src/job_watchdog.h"
#include "platform/src/process.h"

namespace platform {

class KillOnCloseJob {
 public:
  KillOnCloseJob() = default;
  KillOnCloseJob(pid_t group, detail::JobWatchdog watchdog)
      : group_(group), watchdog_(std::move(watchdog)) {}
  KillOnCloseJob(KillOnCloseJob&& other) noexcept;
  KillOnCloseJob& operator=(KillOnCloseJob&& other) noexcept;
  KillOnCloseJob(const KillOnCloseJob&) = delete;
  KillOnCloseJob& operator=(const KillOnCloseJob&) = delete;
  ~KillOnCloseJob() { close(); }

  bool open() const { return group_ > 0; }
  // Kills every process left in the group; closing twice is harmless.
  void close();
  // The process that kills the group should this process die, while the job is open.
  pid_t watchdog_pid() const { return watchdog_.pid(); }

 private:
  pid_t group_ = -1;
  detail::JobWatchdog watchdog_;
};

struct JobChild {
  ChildProcess process;
  KillOnCloseJob job;
};

// Starts the child inside a new job, from the long-lived launcher thread (see launcher_thread.h),
// so that the thread calling this may end without taking the child with it.
std::expected<JobChild, IoError> spawn_in_job(const ChildCommand& command);

}  // namespace platform
