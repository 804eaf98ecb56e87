#pragma once
// The event intake: one thread reads the engine's global event stream and hands every event to
// the application, opening a new stream a second after each one ends, for as long as the
// application listens.
#include "quelvarine/src/client/client_error.h"
#include "quelvarine/src/events/decode_event.h"
#include "quelvarine/src/events/event_stream_options.h"

#include <expected>
#include <memory>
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
};

// The options of every stream run: no resumed id, no attempt limit, reconnects after 3 s up to
// 30 s, a connection silent for 45 s dropped, and giving up after 600 s of failures.
quelvarine::EventStreamOptions engine_event_stream_options();

// One stream run: reads the global event stream until it ends or the sink is gone (nothing), or
// until an error other than an undecoded event (that error).
std::expected<void, quelvarine::ClientError> read_engine_events(const quelvarine::EngineClient& client, EventSink& sink);

// The event thread's body: stream runs one after another, a second apart, while the sink is open.
void run_event_stream_thread(quelvarine::EngineClient client, std::shared_ptr<EventSink> sink);

}  // namespace app
