/*
 * Hands tasks from calling threads to one detached thread through a locked queue, in the order
 * they were queued, and holds each caller until its own task has run. A task must not call
 * `run_on_launcher_thread` itself, as it would wait for the thread it occupies.
 */
#include "platform/src/launcher_thread.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <new>
#include <thread>

namespace platform::detail {

namespace {

class Launcher {
 public:
  // Never destroyed: the thread waits on it until the process is gone.
  static Launcher& instance() {
    alignas(Launcher) static unsigned char storage[sizeof(Launcher)];
    static Launcher* launcher = ::new (storage) Launcher;
    return *launcher;
  }

  void run(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    auto done = packaged.get_future();
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(packaged));
    }
    wake_.notify_one();
    done.wait();
  }

 private:
  Launcher() {
    // The members are already built when the constructor's body runs, so the loop may lock at
    // once.
    std::thread([this] { loop(); }).detach();
  }

  [[noreturn]] void loop() {
    while (true) {
      std::packaged_task<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Run with the lock released, so other callers can queue meanwhile.
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> tasks_;
};

}  // namespace

void run_on_launcher_thread(std::function<void()> task) {
  Launcher::instance().run(std::move(task));
}

}  // namespace platform::detail
