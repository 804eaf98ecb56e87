#pragma once
// The one thread that forks the children of kill-on-close jobs. It is started on first use and
// lives as long as the process, because the system sends a child's death signal when the thread
// that forked it ends, not the process: a short-lived starter thread must be able to end without
// taking its children with it.
#include <functional>

namespace platform::detail {

// Runs `task` on the launcher thread and returns when it has run.
void run_on_launcher_thread(std::function<void()> task);

}  // namespace platform::detail
