/*
 * One mutex orders cancelling against setting the waker, so whichever comes second runs it.
 */
#include "platform/src/cancellation.h"

namespace platform {

void Cancellation::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  // The waker must not call back into this object, whose mutex is held.
  if (waker_) waker_();
}

bool Cancellation::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

void Cancellation::set_waker(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(wake);
  if (cancelled_ && waker_) waker_();
}

void Cancellation::clear_waker() {
  std::lock_guard lock(mutex_);
  waker_ = nullptr;
}

}  // namespace platform
