#pragma once
// Threads kept for the work of requests a person waits on. A thread made for a request starts
// only once a processor is free for it, and here that is where the thread that made it runs: the
// UI thread's, until the UI thread next sleeps (seen: as long as the frame drawn meanwhile, a
// millisecond or more). A thread that waits idle starts at once when woken. A job goes to an idle
// worker, or to a new one when none waits; a worker idle for a while ends.
#include <functional>

namespace app {

void run_on_worker(std::function<void()> job);

}  // namespace app
