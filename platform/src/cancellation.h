#pragma once
// A wait that another thread may end: the waiting thread tells how to wake it (end a child, wake
// a loop), and `cancel` does that at once. Shared between the two threads, never copied.
#include <functional>
#include <mutex>

namespace platform {

class Cancellation {
 public:
  Cancellation() = default;
  Cancellation(const Cancellation&) = delete;
  Cancellation& operator=(const Cancellation&) = delete;

  // Marks the wait cancelled and runs the waker, if one is set.
  void cancel();
  bool cancelled() const;
  // How to wake the wait while it lasts; run at once when the wait is already cancelled.
  void set_waker(std::function<void()> wake);
  // Once this returns, the waker never runs again.
  void clear_waker();

 private:
  mutable std::mutex mutex_;
  bool cancelled_ = false;       // guarded by mutex_
  std::function<void()> waker_;  // guarded by mutex_: run under it, so never after a clear
};

}  // namespace platform
