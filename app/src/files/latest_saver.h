#pragma once
// The one writer of a file of the application after start-up: a thread that writes the newest
// of the copies waiting for it, so a burst of changes costs one write. The settings and the
// schedules each have one.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace app {

template <class T>
struct LatestQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> waiting;
  std::size_t senders = 0;
  bool writing = false;
  std::condition_variable written;
};

// The sending end of a saver's channel; copies share it. A send after the thread is gone is
// dropped; the thread ends once every sender is gone and nothing waits.
template <class T>
class LatestSender {
 public:
  explicit LatestSender(std::shared_ptr<LatestQueue<T>> queue) : queue_(std::move(queue)) {
    std::lock_guard lock(queue_->mutex);
    ++queue_->senders;
  }
  LatestSender(const LatestSender& other) : LatestSender(other.queue_) {}
  LatestSender& operator=(const LatestSender& other) {
    if (this != &other) {
      LatestSender copy(other);
      release();
      queue_ = std::move(copy.queue_);
    }
    return *this;
  }
  LatestSender(LatestSender&&) noexcept = default;
  LatestSender& operator=(LatestSender&& other) noexcept {
    if (this != &other) {
      release();
      queue_ = std::move(other.queue_);
    }
    return *this;
  }
  ~LatestSender() { release(); }

  void send(T value) const {
    if (!queue_) return;
    {
      std::lock_guard lock(queue_->mutex);
      queue_->waiting.push_back(std::move(value));
    }
    queue_->ready.notify_all();
  }
  // Waits at most `limit` until the saver has written every copy sent so far; true when it has.
  bool wait_written(std::chrono::milliseconds limit) const {
    if (!queue_) return true;
    std::unique_lock lock(queue_->mutex);
    return queue_->written.wait_for(lock, limit,
                                    [&] { return queue_->waiting.empty() && !queue_->writing; });
  }

 private:
  void release() {
    if (!queue_) return;
    {
      std::lock_guard lock(queue_->mutex);
      --queue_->senders;
    }
    queue_->ready.notify_all();
    queue_.reset();
  }
  std::shared_ptr<LatestQueue<T>> queue_;
};

// Starts the saver thread (detached; it runs to the end of the process), which hands each newest
// copy to `write`.
template <class T>
LatestSender<T> spawn_latest_saver(std::string name, std::function<void(const T&)> write) {
  auto queue = std::make_shared<LatestQueue<T>>();
  LatestSender<T> sender(queue);
  std::thread([queue, name = std::move(name), write = std::move(write)] {
    pthread_setname_np(pthread_self(), name.c_str());
    for (;;) {
      T newest;
      {
        std::unique_lock lock(queue->mutex);
        queue->ready.wait(lock, [&] { return !queue->waiting.empty() || queue->senders == 0; });
        if (queue->waiting.empty()) return;
        // Older copies still waiting are out of date; only the newest is written.
        newest = std::move(queue->waiting.back());
        queue->waiting.clear();
        queue->writing = true;
      }
      write(newest);
      {
        std::lock_guard lock(queue->mutex);
        queue->writing = false;
      }
      queue->written.notify_all();
    }
  }).detach();
  return sender;
}

}  // namespace app
