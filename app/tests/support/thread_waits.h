#pragma once
// What the threads of this process are blocked in, read from the system (/proc/self/task): a
// thread's name, and, when it waits in poll or ppoll, the time limit of that wait. Tests use it to
// see that a thread sleeps until something happens rather than until a timer runs out.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

struct ThreadWait {
  int tid = 0;
  std::string name;
  // Whether the thread is blocked in poll or ppoll just now.
  bool polling = false;
  // The time limit of that wait; none for a wait without one.
  std::optional<std::chrono::milliseconds> limit;
};

// The threads of this process named `name`, each as it waits just now.
std::vector<ThreadWait> threads_named(const std::string& name);

// The threads named `name` that are blocked in poll or ppoll, once two looks a moment apart saw
// them so (a thread a named one starts takes its name, and may wait otherwise); empty when none
// polls within the hang bound.
std::vector<ThreadWait> polling_threads_named(const std::string& name);

}  // namespace apptest
