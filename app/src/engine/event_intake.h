#pragma once
// The event intake: one thread reads the engine's global event stream and hands every event to
// the application, opening a new stream a second after each one ends, for as long as the
// application listens. Each new stream resumes after the last event the one before it delivered.
#include "quelvarine/src/client/client_error.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/events/event_stream_options.h"

#include "platform/src/wake_flag.h"
#include "quelvarine/src/client/engine_client.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace app {

// Where the events go. Called from the event thread only.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // One decoded event; false when the application is gone.
  virtual bool post_event(quelvarine::StreamEvent&& event) = 0;
  // Where the stream reads the next event: an object the sink keeps, so that the memory of the
  // events before serves again; `post_read_event` posts what it holds (false when the
  // application is gone). One not posted is read over by the next event.
  virtual quelvarine::StreamEvent& read_slot() { return slot_; }
  virtual bool post_read_event() { return post_event(std::move(slot_)); }
  // The data text of an event the decoder could not read, for the application to read itself;
  // false when the application is gone.
  virtual bool post_undecoded(std::string body) = 0;
  // Whether the application still listens.
  virtual bool is_open() const = 0;
  // The engine refused the stream: no new stream will be opened; the error's text.
  virtual void stream_refused(std::string error) { (void)error; }
  // A new stream could not resume where the last one stopped, so events in between are lost.
  virtual void resume_lost() {}
  // The stream is about to wait for the engine, or has ended: what the sink holds back to post
  // with the events that follow goes now.
  virtual void flush() {}

 private:
  quelvarine::StreamEvent slot_;
};

// Where a stream run starts (the last event id seen before) and where it ended.
struct EventResume {
  std::optional<std::string> last_event_id;
};

// The options of every stream run: resuming after `last_event_id`, no attempt limit, reconnects
// after 3 s up to 30 s, a connection silent for 45 s dropped, giving up after 600 s of failures,
// and each failure raising the engine alarm.
quelvarine::EventStreamOptions engine_event_stream_options(
    std::optional<std::string> last_event_id = std::nullopt);

// One stream run: reads the global event stream until it ends, the sink is gone or `stop` is
// raised (nothing), or until an error other than an undecoded event (that error). With `resume`,
// the run starts after its last event id, tells the sink when the engine could not resume there,
// and leaves the last id it saw in it.
std::expected<void, quelvarine::ClientError> read_engine_events(
    const quelvarine::EngineClient& client, EventSink& sink, EventResume* resume = nullptr,
    std::shared_ptr<platform::WakeFlag> stop = nullptr);

// The engine the event thread reads from. A new engine (one started again after the last ended)
// replaces it; the thread's current stream then ends at once, and the next goes to the new
// engine, resuming after the last event the old one delivered. A reconnect does the same with the
// same engine, sparing the stream the wait of its back-off. Once closed (the application is gone,
// or the engine refused the stream and the thread ended) the current stream ends at once too and
// no other follows.
class EngineClientFeed {
 public:
  explicit EngineClientFeed(quelvarine::EngineClient client) : client_(std::move(client)) {}
  void replace(quelvarine::EngineClient client) {
    std::lock_guard lock(mutex_);
    client_ = std::move(client);
    next_stream();
  }
  void reconnect() {
    std::lock_guard lock(mutex_);
    next_stream();
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    stop_->raise();
  }
  // Closes the feed unless its engine was replaced or reconnected since `generation`: a refusal
  // of the stream is the last word only of the stream it answered.
  bool close_at(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation_ != generation) return false;
    closed_ = true;
    stop_->raise();
    return true;
  }
  // The engine to read now, and the flag raised once it is replaced or the feed closed.
  struct Current {
    quelvarine::EngineClient client;
    std::uint64_t generation = 0;
    std::shared_ptr<platform::WakeFlag> stop;
  };
  Current current() const {
    std::lock_guard lock(mutex_);
    return {client_, generation_, stop_};
  }
  bool closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  std::uint64_t generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
  }

 private:
  void next_stream() {
    ++generation_;
    stop_->raise();
    if (!closed_) stop_ = std::make_shared<platform::WakeFlag>();
  }

  mutable std::mutex mutex_;
  quelvarine::EngineClient client_;  // guarded by mutex_
  std::uint64_t generation_ = 0;     // guarded by mutex_
  std::shared_ptr<platform::WakeFlag> stop_ =
      std::make_shared<platform::WakeFlag>();  // guarded by mutex_
  bool closed_ = false;                        // guarded by mutex_
};

// The event thread's body: stream runs one after another, a second apart, each to the feed's
// current engine, while the sink is open, the feed is not closed and the current engine has not
// refused the stream (which closes the feed). After a run that found its engine ended, the next
// waits for the engine that replaces it (or the feed's close).
void run_event_stream_thread(std::shared_ptr<EngineClientFeed> feed,
                             std::shared_ptr<EventSink> sink);
// The same, for an engine that is never replaced.
void run_event_stream_thread(quelvarine::EngineClient client, std::shared_ptr<EventSink> sink);

}  // namespace app
