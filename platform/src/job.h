#pragma once
// The kill-on-close job: a child that leads its own process group, dies when this process dies
// (even by SIGKILL), and whose whole group is killed when the job is closed.
#include "platform/src/process.h"

namespace platform {

class KillOnCloseJob {
 public:
  KillOnCloseJob() = default;
  explicit KillOnCloseJob(pid_t group) : group_(group) {}
  KillOnCloseJob(KillOnCloseJob&& other) noexcept;
  KillOnCloseJob& operator=(KillOnCloseJob&& other) noexcept;
  KillOnCloseJob(const KillOnCloseJob&) = delete;
  KillOnCloseJob& operator=(const KillOnCloseJob&) = delete;
  ~KillOnCloseJob() { close(); }

  bool open() const { return group_ > 0; }
  // Kills every process left in the group; closing twice is harmless.
  void close();

 private:
  pid_t group_ = -1;
};

struct JobChild {
  ChildProcess process;
  KillOnCloseJob job;
};

// Starts the child inside a new job. The fork happens on one long-lived launcher thread, because
// the system sends the death signal when the thread that forked a child ends, not the process:
// a short-lived starter thread must be able to end without taking the engine with it.
std::expected<JobChild, IoError> spawn_in_job(const ChildCommand& command);

}  // namespace platform
