#pragma once
// Keeps the machine from sleeping while the application wants it awake: a `systemd-inhibit`
// child that holds a sleep and idle lock for as long as it lives. The child also watches the
// application's process id, so it ends by itself within a second or so of the application
// going away, even when the application never stopped it.
#include "platform/src/job.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The command the helper runs for the process `pid`.
ChildCommand keep_awake_command(int pid);

class KeepAwakeHelper {
 public:
  KeepAwakeHelper() = default;
  KeepAwakeHelper(const KeepAwakeHelper&) = delete;
  KeepAwakeHelper& operator=(const KeepAwakeHelper&) = delete;
  // Ends the child and waits for it on the calling thread.
  ~KeepAwakeHelper();

  // Marks the helper started and spawns the child. A failed spawn is silent and is not tried
  // again until a stop: `started` stays true without a child.
  void start();
  // Kills the child's group and leaves the wait for it to a detached thread, so the caller never
  // blocks.
  void stop();

  bool started() const { return started_; }
  bool has_child() const { return child_.has_value(); }
  // The child's process id; 0 without a child.
  int child_pid() const { return child_ ? child_->process.pid() : 0; }

 private:
  void stop_child();
  bool started_ = false;
  std::optional<JobChild> child_;
};

}  // namespace platform
