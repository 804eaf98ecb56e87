#include "app/src/work/worker_pool.h"

#include "json/src/reader.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace app {

namespace {

// Long enough to be there for the next select or request, short enough not to keep a burst's
// threads for good.
constexpr auto kIdleLife = std::chrono::seconds(30);

struct Pool {
  std::mutex mutex;
  std::condition_variable queued;
  std::deque<std::function<void()>> jobs;
  std::size_t idle = 0;
};

// Each worker holds the pool, so that workers still running when the process ends find it.
const std::shared_ptr<Pool>& pool() {
  static const auto shared = std::make_shared<Pool>();
  return shared;
}

void work(std::shared_ptr<Pool> pool) {
  std::unique_lock lock(pool->mutex);
  while (true) {
    ++pool->idle;
    const bool woken = pool->queued.wait_for(lock, kIdleLife, [&] { return !pool->jobs.empty(); });
    --pool->idle;
    if (!woken) {
      // Gone before the thread's own storage is torn down: a worker that ends as the process
      // ends then holds nothing that only that storage reaches.
      json::release_thread_scratch();
      return;
    }
    std::function<void()> job = std::move(pool->jobs.front());
    pool->jobs.pop_front();
    lock.unlock();
    job();
    // What the job holds goes before the worker waits again.
    job = nullptr;
    lock.lock();
  }
}

}  // namespace

void run_on_worker(std::function<void()> job) {
  const std::shared_ptr<Pool>& shared = pool();
  {
    const std::lock_guard lock(shared->mutex);
    shared->jobs.push_back(std::move(job));
    // Each job queued has a worker of its own among those waiting.
    if (shared->idle >= shared->jobs.size()) {
      shared->queued.notify_one();
      return;
    }
  }
  std::thread(work, shared).detach();
}

}  // namespace app
