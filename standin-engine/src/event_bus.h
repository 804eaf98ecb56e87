#pragma once
#include "standin-engine/src/json.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace standin {

// One emitted event: its id and the compact JSON text of its envelope {directory, payload}.
struct LoggedEvent {
  std::int64_t id = 0;
  std::string data;
};

// The receiving end of one open event stream. Events are queued until the stream takes them; a
// stream that falls too far behind is closed and reconnects with Last-Event-ID.
class Subscriber {
 public:
  enum class Wait { Events, Timeout, Closed };
  Wait wait(std::chrono::milliseconds limit, std::vector<LoggedEvent>& out);
  // Queues the events in order; a stream they would take past `limit` is closed instead.
  void push(std::span<const LoggedEvent> events, std::size_t limit);
  void close();
  // The events queued that the stream has not taken yet.
  std::size_t backlog();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<LoggedEvent> queue_;
  bool closed_ = false;
};

// Gives every event a monotonic id, keeps the last `capacity` of them in a ring (and, once
// persisted, in a log file that a restart loads again), and hands each one to every open stream.
class EventBus {
 public:
  explicit EventBus(std::size_t capacity);
  ~EventBus();
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  // Loads the log at `path` (ids continue after its last one) and appends every later event
  // to it, one flushed line each. The log is read, not rewritten: a line cut short by a kill is
  // cut off, and a log grown past the kept events is compacted later on a thread of its own.
  // The error is a lower-case sentence.
  std::optional<std::string> persist_to(const std::filesystem::path& path);

  // Wraps the payload {type, properties} in its envelope and emits it; returns its id (0 once
  // the bus has shut down).
  std::int64_t publish(const Json& payload, std::string_view directory);
  // Emits envelopes {directory, payload} given as their compact JSON texts, as they are, in
  // order and under one lock (one write to the log, one wake of each stream); how many went out.
  std::size_t publish_envelopes(std::span<const std::string_view> envelopes);
  // The most events any open stream has queued and not taken yet.
  std::size_t backlog() const;

  struct Opening {
    std::shared_ptr<Subscriber> subscriber;
    std::vector<LoggedEvent> replay;  // the kept events after the asked-for id
    std::int64_t cursor = 0;          // the id the stream resumes from
  };
  // Opens a stream. With `after`, the kept events with a greater id are replayed first; an id
  // beyond the last one replays nothing. Nothing is lost or repeated between replay and live.
  Opening subscribe(std::optional<std::int64_t> after);
  void unsubscribe(const std::shared_ptr<Subscriber>& subscriber);

  // Closes every stream and refuses further events.
  void shutdown();
  std::int64_t last_id() const;

 private:
  // With the mutex held.
  std::size_t publish_locked(std::span<const std::string_view> envelopes);
  void append_lines(const std::string& lines, std::size_t count);
  // With the mutex held: starts rewriting the log with only the kept events, unless a rewrite
  // is under way.
  void compact_in_background();
  void compact(std::vector<LoggedEvent> kept);
  // Reads the kept events of the log's first `whole` bytes into the ring, before the events
  // published since.
  void load(std::size_t whole);

  mutable std::mutex mutex_;
  std::size_t capacity_;
  std::int64_t last_id_ = 0;
  std::deque<LoggedEvent> ring_;
  std::vector<std::shared_ptr<Subscriber>> subscribers_;
  bool shut_down_ = false;
  std::filesystem::path path_;
  int fd_ = -1;
  std::size_t lines_on_disk_ = 0;
  bool write_failed_ = false;
  bool compacting_ = false;
  std::thread compactor_;
  bool loading_ = false;  // the kept events are being read; replays wait for them
  std::condition_variable loaded_;
  std::thread loader_;
};

}  // namespace standin
