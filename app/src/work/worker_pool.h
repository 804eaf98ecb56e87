#pragma once
// Threads kept for the work of requests a person waits on. A thread made for a request waits for
// a processor, and here the kernel gives it the one of the thread that made it: the UI thread's,
// until that thread next sleeps (seen: as long as the frame drawn meanwhile, a millisecond or
// more). A thread that waits idle starts at once when woken. A job goes to an idle worker, or to a
// new one when none waits; a worker idle for a while ends.
#include <functional>

namespace app {

void run_on_worker(std::function<void()> job);

}  // namespace app
