#pragma once
// An unbounded many-sender, one-receiver channel. Senders on any thread wake the UI loop;
// the receiver is drained on the UI thread by a job of the executor, a slice at a time.

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "ui/src/executor.h"

namespace ui {

namespace detail {
template <class T>
struct ChannelState {
  std::mutex mutex;
  std::deque<T> items;
  size_t senders = 0;
  bool receiver_alive = true;
  std::shared_ptr<Waker> waker;
};
}  // namespace detail

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  Sender(const Sender& o) : Sender(o.state_) {}
  Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() { release(); }

  // Whether the receiver still takes values.
  bool is_open() const {
    std::lock_guard lock(state_->mutex);
    return state_->receiver_alive;
  }

  // False when the receiver is gone: the value is dropped.
  bool send(T value) const {
    std::shared_ptr<Waker> waker;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return false;
      state_->items.push_back(std::move(value));
      waker = state_->waker;
    }
    if (waker) waker->wake();
    return true;
  }

 private:
  void release() {
    if (!state_) return;
    std::shared_ptr<Waker> waker;
    {
      std::lock_guard lock(state_->mutex);
      --state_->senders;
      if (state_->senders == 0) waker = state_->waker;
    }
    if (waker) waker->wake();
    state_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  Receiver(const Receiver&) = delete;
  ~Receiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    state_->items.clear();
  }

  // Takes everything sent so far at once and hands it out from there: during a flood the
  // receiver takes the lock once for many items, and the senders seldom wait for it.
  std::optional<T> try_recv() {
    if (taken_.empty()) {
      std::lock_guard lock(state_->mutex);
      if (state_->items.empty()) return std::nullopt;
      std::swap(taken_, state_->items);
    }
    T v = std::move(taken_.front());
    taken_.pop_front();
    return v;
  }
  bool empty() const {
    if (!taken_.empty()) return false;
    std::lock_guard lock(state_->mutex);
    return state_->items.empty();
  }
  // True once every sender is gone and nothing is left to take.
  bool closed() const {
    if (!taken_.empty()) return false;
    std::lock_guard lock(state_->mutex);
    return state_->senders == 0 && state_->items.empty();
  }
  void set_waker(std::shared_ptr<Waker> w) {
    std::lock_guard lock(state_->mutex);
    state_->waker = std::move(w);
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
  // What was taken from the channel and not yet handed out, oldest first; the receiver's own.
  std::deque<T> taken_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto s = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(s), Receiver<T>(s)};
}

// How long one turn of the loop spends on a channel's items before the window may draw and
// take its input: a flood of messages is applied a slice at a time, never in one turn. A slice
// and a frame drawn after it stay well within one frame at 60 Hz, so input waits no longer.
inline constexpr std::chrono::milliseconds kReceiveSlice{4};

using SliceClock = std::chrono::steady_clock::time_point (*)();

// Hands each item to `each` in the order sent; `each` returns false to stop. `closed` runs once
// when every sender is gone. A turn ends once `slice` has passed on `clock` (at least one item
// is taken); the items left wait while the loop draws and reads input (the next turn leaves the
// channel alone), and the loop is woken for them.
template <class T, class Each, class Closed>
Task receive_on(Executor& ex, Receiver<T> rx, Each each, Closed closed,
                Duration slice = kReceiveSlice,
                SliceClock clock = &std::chrono::steady_clock::now) {
  rx.set_waker(ex.waker());
  auto shared = std::make_shared<Receiver<T>>(std::move(rx));
  std::shared_ptr<Waker> waker = ex.waker();
  // Held apart from the job: the executor calls a copy of it.
  auto resting = std::make_shared<bool>(false);
  return ex.poll_job([shared, waker, slice, clock, resting, each = std::move(each),
                      closed = std::move(closed)]() mutable {
    if (*resting) {
      *resting = false;
      if (!shared->empty()) waker->wake();
      return Executor::Poll::Idle;
    }
    const auto start = clock();
    bool worked = false;
    while (auto item = shared->try_recv()) {
      worked = true;
      if (!each(std::move(*item))) return Executor::Poll::Done;
      if (clock() - start >= slice && !shared->empty()) {
        // Idle, so that the loop goes on to draw rather than straight back here.
        *resting = true;
        waker->wake();
        return Executor::Poll::Idle;
      }
    }
    if (shared->closed()) {
      closed();
      return Executor::Poll::Done;
    }
    return worked ? Executor::Poll::Worked : Executor::Poll::Idle;
  });
}

}  // namespace ui
