#pragma once
// The transport of the event stream: requests, reconnects with Last-Event-ID after a jittered
// back-off, drops silent connections, gives up after a long run of failures and stops at once
// when the engine refuses the stream. It yields the raw server-sent events; decoding is the
// caller's.
#include "quelvarine/src/client/client_error.h"
#include "quelvarine/src/events/event_stream_options.h"
#include "quelvarine/src/events/sse_parser.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace quelvarine {

// The id of the last event seen, shared by the stream and whoever holds its handle.
class SharedEventId {
 public:
  explicit SharedEventId(std::optional<std::string> id) : id_(std::move(id)) {}
  std::optional<std::string> get() const {
    std::lock_guard lock(mutex_);
    return id_;
  }
  void set(std::string id) {
    std::lock_guard lock(mutex_);
    id_ = std::move(id);
  }

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> id_;
};

class SseEventSource {
 public:
  // An event's texts hold until the next call of `next`.
  using Item = std::variant<SseEventView, ClientError>;

  SseEventSource(EventStreamTarget target, std::string path, bool with_directory,
                 EventStreamOptions options, StreamTiming timing = system_stream_timing());
  ~SseEventSource();
  SseEventSource(const SseEventSource&) = delete;
  SseEventSource& operator=(const SseEventSource&) = delete;

  // The next event or error; none at the end, after which nobody asks again. The events of one
  // chunk of the body are handed out one by one as the parser left them, without a copy.
  std::optional<Item> next();
  // Whether `next` answers without waiting on the connection: an item read before is still
  // there, or the connection holds the bytes of one already (they are read now).
  bool has_queued();
  // The base address followed by the path, as the stream's errors carry it.
  const std::string& url() const;
  std::shared_ptr<SharedEventId> last_event_id() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quelvarine
