#pragma once
// A queue between threads: any number of senders, one or more receivers that wait for the next
// item. Each item has a cost (1, or what the cost function says, such as its bytes); a send that
// would take the held cost past the limit is refused, not waited for, so a receiver that falls
// behind cannot make a sender's memory grow. Closing ends the sending; what was queued is still
// received, unless the queue is abandoned, which drops it too.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

namespace base {

enum class QueueSend { Queued, Full, Closed };

template <class T>
class BlockingQueue {
 public:
  using Cost = std::function<std::size_t(const T&)>;

  BlockingQueue() = default;
  explicit BlockingQueue(std::size_t limit, Cost cost = {})
      : limit_(limit), cost_(std::move(cost)) {}
  BlockingQueue(const BlockingQueue&) = delete;
  BlockingQueue& operator=(const BlockingQueue&) = delete;

  // Queued unless the queue is closed, the item would take the held cost past the limit, or
  // `admit(held)` says no. `admit` runs under the queue's lock, only once the limit allows, so a
  // caller can take the item's room from a shared budget in the same step.
  template <class Admit>
  QueueSend send_if(T item, Admit&& admit) {
    const std::size_t cost = cost_of(item);
    {
      std::lock_guard lock(mutex_);
      if (closed_) return QueueSend::Closed;
      if (cost > limit_ - std::min(held_, limit_) || !admit(held_)) return QueueSend::Full;
      items_.push_back(std::move(item));
      held_ += cost;
    }
    ready_.notify_one();
    return QueueSend::Queued;
  }
  bool send(T item) {
    return send_if(std::move(item), [](std::size_t) { return true; }) == QueueSend::Queued;
  }

  // Waits for the next item; none once the queue is closed and empty.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return closed_ || !items_.empty(); });
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    held_ -= cost_of(item);
    return item;
  }

  // No more sends; the receivers take what is queued, then none.
  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }
  // Closes and drops what is queued; the cost dropped.
  std::size_t abandon() {
    std::deque<T> dropped;
    std::size_t cost = 0;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      dropped.swap(items_);
      cost = std::exchange(held_, 0);
    }
    ready_.notify_all();
    return cost;
  }

  // The cost of what waits to be received.
  std::size_t held() const {
    std::lock_guard lock(mutex_);
    return held_;
  }
  bool closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  std::size_t cost_of(const T& item) const { return cost_ ? cost_(item) : 1; }

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<T> items_;
  std::size_t held_ = 0;
  const std::size_t limit_ = std::numeric_limits<std::size_t>::max();
  const Cost cost_;
  bool closed_ = false;
};

}  // namespace base
