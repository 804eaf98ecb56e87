#pragma once
// One DevTools connection over a pair of pipes: each message is compact JSON ended by a NUL
// byte, written to one descriptor and read from the other. A reader thread splits and parses
// what the peer sends and queues it; the UI thread sends calls and, when woken, takes the queue
// with `pump`, where each answer reaches its caller and each event its handler.
#include "app/src/browser/page_bridge.h"
#include "platform/src/unique_fd.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace app {

// Splits a byte stream into its NUL-ended messages.
class NulFramer {
 public:
  // The whole messages `bytes` completes, in order; a partial one waits for the next bytes.
  std::vector<std::string> feed(std::string_view bytes);

 private:
  std::string partial_;
};

inline constexpr std::string_view kPipeEnded = "the page process ended";

class DevToolsPipe {
 public:
  // From the reader thread: there is something to pump. Called once until the next pump.
  using Wake = std::function<void()>;
  // On the reader thread, before a message is queued: true when it took the message itself.
  // It may also replace the message with a smaller one that is queued instead. It answers through
  // the pipe it is given, the one that read the message, which outlives its reader: its owner
  // may already have let go of it while a last message is read.
  using Intercept = std::function<bool(DevToolsPipe& pipe, json::Value& message)>;

  DevToolsPipe(platform::UniqueFd to_peer, platform::UniqueFd from_peer, Wake wake,
               Intercept intercept = {});
  ~DevToolsPipe();
  DevToolsPipe(const DevToolsPipe&) = delete;
  DevToolsPipe& operator=(const DevToolsPipe&) = delete;

  // UI thread. The reply is answered in a later pump, also when the pipe has ended.
  void call(std::string_view method, json::Value params, std::optional<std::string> session,
            DevToolsReply reply);
  // Any thread: a message whose answer no call waits for, under `id` when given (from
  // `unanswered_id`, for an intercept that looks for its answer), else a fresh one.
  void send(std::string_view method, json::Value params, const std::optional<std::string>& session,
            std::optional<std::uint64_t> id = std::nullopt);
  // Ids of such messages come from far above the UI thread's calls, within the 32-bit whole
  // numbers the page process takes.
  static std::uint64_t unanswered_id();
  // UI thread: the calls of `session` waiting for their answer get `error` at the next pump, and
  // their answers, if any come, are dropped: a page that was closed answers nothing more.
  void abandon(const std::string& session, std::string error);
  // UI thread: `reply` gets `error` at the next pump, not within the caller's own work.
  void fail_later(DevToolsReply reply, std::string error);
  // UI thread: answers what came and hands every event (a message with "method") to `on_event`.
  // After the peer's end, every waiting reply gets kPipeEnded and `on_ended` runs once.
  void pump(const std::function<void(const json::Value&)>& on_event,
            const std::function<void()>& on_ended = {});
  bool ended() const { return ended_.load(); }

 private:
  bool write_message(const json::Value& message);
  void read_loop();
  void queue(json::Value message);

  platform::UniqueFd to_peer_, from_peer_, stop_read_, stop_write_;
  Wake wake_;
  Intercept intercept_;
  std::mutex write_mutex_;
  std::mutex inbox_mutex_;
  std::deque<json::Value> inbox_;
  std::atomic<bool> woken_{false};
  std::atomic<bool> ended_{false};
  bool ended_reported_ = false;
  std::uint64_t next_id_ = 1;
  struct Waiting {
    DevToolsReply reply;
    std::optional<std::string> session;
  };
  std::map<std::uint64_t, Waiting> waiting_;
  std::vector<std::pair<DevToolsReply, std::string>> abandoned_;
  std::thread reader_;
};

// The error text of a DevTools error answer: its "/error/message", else a general sentence.
std::string devtools_error_text(const json::Value& message);

}  // namespace app
