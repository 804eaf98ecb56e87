#pragma once
// What the browser tools keep in the root between the steps of a call: the calls waiting for a
// tab to load, the tabs that pages opened, and the clock their timed waits run on.
#include "app/src/messages/app_message.h"
#include "app/src/messages/reply_slot.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace app {

// One thread that sends messages into the application's channel once their wait is over; the
// UI thread only queues them. It stops, dropping what still waits, when the root goes.
class DelayedSender {
 public:
  explicit DelayedSender(AppMessageSender sender);
  ~DelayedSender();
  DelayedSender(const DelayedSender&) = delete;
  DelayedSender& operator=(const DelayedSender&) = delete;
  void send_after(std::chrono::milliseconds delay, AppMessage message);

 private:
  struct Due {
    std::chrono::steady_clock::time_point at;
    std::uint64_t order;
    std::shared_ptr<AppMessage> message;
  };
  void run();
  AppMessageSender sender_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Due> due_;
  std::uint64_t next_order_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

struct PendingLoadReply {
  std::uint64_t tab = 0;
  ReplySlot reply;
  std::uint64_t wait = 0;  // numbers the wait, so its time limit finds it
};

struct BrowserToolState {
  std::vector<PendingLoadReply> pending_loads;
  std::uint64_t next_wait = 0;
  // The id the next new tab gets → the tab whose page asked for a new window.
  std::map<std::uint64_t, std::uint64_t> openers;
  // Sends a message after a wait. Unset, a thread of the root's own does it; tests give their
  // own to run time by hand.
  std::function<void(std::chrono::milliseconds, AppMessage)> post_later;
  std::shared_ptr<DelayedSender> delayed;
};

// Sends `message` into the root's channel after `delay`.
void post_after(Root& root, std::chrono::milliseconds delay, AppMessage message);
// Runs `task` on the UI thread after `delay`.
void run_after(Root& root, std::chrono::milliseconds delay, std::function<void(Root&)> task);

// The answers a browser tool gives through its reply slot.
json::Value tool_text(std::string text);
json::Value tool_error(std::string text);
json::Value tool_picture(std::string data, std::string caption);

}  // namespace app
