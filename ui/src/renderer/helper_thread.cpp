/*
 * Hands jobs one at a time to a thread made on first use. One mutex guards the job and both flags,
 * and one condition variable signals a new job, a finished one and the stop, so every change wakes
 * all waiters.
 */
#include "ui/src/renderer/helper_thread.h"

#include <utility>

namespace ui {

HelperThread::~HelperThread() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void HelperThread::start(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !busy_; });
  // Made first, so that a thread that cannot be made leaves no job waiting for it.
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  job_ = std::move(job);
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
}

void HelperThread::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !busy_; });
}

void HelperThread::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return busy_ || stopping_; });
    // Tested before the stop flag, so that a job handed over just before destruction still runs.
    if (busy_) {
      std::function<void()> job = std::exchange(job_, nullptr);
      lock.unlock();
      job();
      lock.lock();
      busy_ = false;
      lock.unlock();
      changed_.notify_all();
      lock.lock();
    } else if (stopping_) {
      return;
    }
  }
}

}  // namespace ui
