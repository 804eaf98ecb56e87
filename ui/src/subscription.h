#pragma once
// A handle that ends a subscription, observer or hook when it is dropped.

#include <functional>
#include <utility>

namespace ui {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
  Subscription(Subscription&& o) noexcept : end_(std::exchange(o.end_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      end();
      end_ = std::exchange(o.end_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { end(); }

  // Keeps the subscription for as long as its parties live.
  void detach() { end_ = nullptr; }
  void end() {
    if (auto f = std::exchange(end_, nullptr)) f();
  }

 private:
  std::function<void()> end_;
};

}  // namespace ui
