#pragma once
// A few threads that paint beside the calling thread. `run` hands a numbered set of tasks to
// them and to the caller at once and returns only when every task is done, so what a task reads
// outlives it. The threads start on first need and are stopped and joined with the pool.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ui {

class PaintPool {
 public:
  // `threads` beside the caller; none paints everything on the calling thread.
  explicit PaintPool(std::size_t threads = 0) : wanted_(threads) {}
  ~PaintPool();
  PaintPool(const PaintPool&) = delete;
  PaintPool& operator=(const PaintPool&) = delete;

  std::size_t threads() const { return wanted_; }
  // Stops the threads there are; the next run starts `threads` anew.
  void resize(std::size_t threads);

  // Runs task(0) … task(tasks - 1), each once, on the calling thread and the pool's threads.
  void run(std::size_t tasks, const std::function<void(std::size_t)>& task);

 private:
  // Takes tasks until none is left; called with `lock` held, returns with it held.
  void take_tasks(std::unique_lock<std::mutex>& lock);
  void work();
  void stop();

  std::size_t wanted_;
  std::vector<std::thread> threads_;
  // The hand-over: the task and how far it has got, guarded by `mutex_`.
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t next_ = 0, tasks_ = 0, running_ = 0;
  uint64_t round_ = 0;
  bool stopping_ = false;
};

}  // namespace ui
