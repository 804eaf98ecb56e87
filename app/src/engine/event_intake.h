#pragma once
// The event intake: one thread reads the engine's global event stream and hands every event to
// the application, opening a new stream a second after each one ends, for as long as the
// application listens. Each new stream resumes after the last event the one before it delivered.
#include "quelvarine/src/client/client_error.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/events/event_stream_options.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace quelvarine {
struct EngineClient;
}

namespace app {

// Where the events go. Called from the event thread only.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // One decoded event; false when the application is gone.
  virtual bool post_event(quelvarine::StreamEvent event) = 0;
  // The data text of an event the decoder could not read, for the application to read itself;
  // false when the application is gone.
  virtual bool post_undecoded(std::string body) = 0;
  // Whether the application still listens.
  virtual bool is_open() const = 0;
  // The engine refused the stream: no new stream will be opened; the error's text.
  virtual void stream_refused(std::string error) { (void)error; }
  // A new stream could not resume where the last one stopped, so events in between are lost.
  virtual void resume_lost() {}
};

// Where a stream run starts (the last event id seen before) and where it ended.
struct EventResume {
  std::optional<std::string> last_event_id;
};

// The options of every stream run: resuming after `last_event_id`, no attempt limit, reconnects
// after 3 s up to 30 s, a connection silent for 45 s dropped, and giving up after 600 s of
// failures.
quelvarine::EventStreamOptions engine_event_stream_options(
    std::optional<std::string> last_event_id = std::nullopt);

// One stream run: reads the global event stream until it ends or the sink is gone (nothing), or
// until an error other than an undecoded event (that error). With `resume`, the run starts after
// its last event id, tells the sink when the engine could not resume there, and leaves the last
// id it saw in it.
std::expected<void, quelvarine::ClientError> read_engine_events(
    const quelvarine::EngineClient& client, EventSink& sink, EventResume* resume = nullptr);

// The event thread's body: stream runs one after another, a second apart, while the sink is open
// and the engine has not refused the stream.
void run_event_stream_thread(quelvarine::EngineClient client, std::shared_ptr<EventSink> sink);

}  // namespace app
