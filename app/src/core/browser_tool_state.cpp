/*
 * Delivers messages into the application's channel after a delay, and builds the JSON answers of
 * the browser tools. Callers queue under a mutex and wake one thread, which sleeps until the
 * earliest deadline and sends. A delayed task takes the same path, wrapped in a message.
 */
#include "app/src/core/browser_tool_state.h"

#include "app/src/core/root.h"

#include <algorithm>

namespace app {

DelayedSender::DelayedSender(AppMessageSender sender)
    : sender_(std::move(sender)), thread_([this] { run(); }) {}

DelayedSender::~DelayedSender() {
  {
    // Set under the mutex, so the thread cannot miss the stop between testing the flag and
    // starting to wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void DelayedSender::send_after(std::chrono::milliseconds delay, AppMessage message) {
  {
    std::lock_guard lock(mutex_);
    due_.push_back(Due{std::chrono::steady_clock::now() + delay, next_order_++,
                       std::make_shared<AppMessage>(std::move(message))});
  }
  wake_.notify_all();
}

void DelayedSender::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (due_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto first = std::ranges::min_element(due_, [](const Due& a, const Due& b) {
      // Messages due at the same instant leave in the order they were queued.
      return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // A copy: the list may grow while the lock is let go.
    const auto at = first->at;
    if (std::chrono::steady_clock::now() < at) {
      // A new message or the stop also ends this wait; the loop then looks for the earliest entry
      // again.
      wake_.wait_until(lock, at);
      continue;
    }
    std::shared_ptr<AppMessage> message = first->message;
    // Erased before unlocking, since a push_back during the send could invalidate the iterator.
    due_.erase(first);
    lock.unlock();
    send_app_message(sender_, std::move(*message));
    lock.lock();
  }
}

void post_after(Root& root, std::chrono::milliseconds delay, AppMessage message) {
  BrowserToolState& s = *root.browser_tools;
  if (s.post_later) return s.post_later(delay, std::move(message));
  // The thread starts only with the first delayed message that post_later does not take.
  if (!s.delayed) s.delayed = std::make_shared<DelayedSender>(root.sender);
  s.delayed->send_after(delay, std::move(message));
}

void run_after(Root& root, std::chrono::milliseconds delay, std::function<void(Root&)> task) {
  post_after(root, delay, message::BrowserTask{std::move(task)});
}

json::Value tool_text(std::string text) {
  json::Value v = json::Value::object();
  v.set("ok", true);
  v.set("text", std::move(text));
  return v;
}

json::Value tool_error(std::string text) {
  json::Value v = json::Value::object();
  v.set("ok", false);
  v.set("error", std::move(text));
  return v;
}

json::Value tool_picture(std::string data, std::string caption) {
  json::Value v = json::Value::object();
  v.set("ok", true);
  v.set("picture", std::move(data));
  v.set("caption", std::move(caption));
  return v;
}

}  // namespace app
