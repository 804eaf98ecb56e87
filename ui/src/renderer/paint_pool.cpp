/*
 * Each run publishes its task under the mutex and raises the round number, which wakes the
 * workers. They and the caller draw indices from one shared counter, and the caller returns once
 * the running count is back to zero.
 */
#include "ui/src/renderer/paint_pool.h"

namespace ui {

PaintPool::~PaintPool() { stop(); }

void PaintPool::resize(std::size_t threads) {
  stop();
  wanted_ = threads;
}

void PaintPool::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  std::lock_guard lock(mutex_);
  // Cleared only after the joins, so that threads made later do not exit at once.
  stopping_ = false;
}

void PaintPool::take_tasks(std::unique_lock<std::mutex>& lock) {
  while (next_ < tasks_) {
    const std::size_t index = next_++;
    ++running_;
    lock.unlock();
    (*task_)(index);
    lock.lock();
    --running_;
  }
}

void PaintPool::work() {
  std::unique_lock lock(mutex_);
  // A thread first getting the lock after a round began sits that round out; the caller takes
  // tasks too, so none is lost.
  uint64_t seen = round_;
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
    if (stopping_) return;
    seen = round_;
    take_tasks(lock);
    if (running_ == 0) finished_.notify_all();
  }
}

void PaintPool::run(std::size_t tasks, const std::function<void(std::size_t)>& task) {
  if (tasks == 0) return;
  if (wanted_ == 0 || tasks == 1) {
    for (std::size_t i = 0; i < tasks; ++i) task(i);
    return;
  }
  while (threads_.size() < wanted_) threads_.emplace_back([this] { work(); });
  std::unique_lock lock(mutex_);
  task_ = &task;
  next_ = 0;
  tasks_ = tasks;
  ++round_;
  wake_.notify_all();
  take_tasks(lock);
  // A thread may still paint the last task it took.
  finished_.wait(lock, [&] { return running_ == 0; });
  task_ = nullptr;
  tasks_ = 0;
}

}  // namespace ui
