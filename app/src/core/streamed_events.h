#pragma once
// Engine events as the stream decoded them, handled on the UI thread without their JSON where
// they make up a streaming turn (the parts of an answer, the message records, the sessions'
// statuses and records, the todo lists); every other event is written as the JSON the event
// handlers read and takes their road (`handle_engine_event`). The model after any event is what
// the JSON road leaves.
#include "app/src/core/app_message.h"
#include "app/src/model/transcript.h"
#include "quelvarine/src/events/decode_event.h"

#include <deque>
#include <memory>

namespace app::message {

// What an Event message carries of the stream's decoded event; and, once handled, the part of the
// transcript its part replaced, to be freed with the event on the stream's thread, which made it.
struct DecodedEvent {
  quelvarine::StreamEvent stream;
  std::optional<TranscriptPart> replaced;
};

}  // namespace app::message

namespace app {

struct Root;

// Makes the messages of one stream thread's decoded events, and frees on that thread what is left
// of those the UI thread is done with. Freed where it was handled, each event's memory went back
// to the stream thread's heap under its lock while that thread took new memory from it, and both
// threads waited on that lock. Each message's event sits in a box the poster keeps: once the UI
// thread has let go of a box (the poster holds its only handle), the next event is moved into it,
// and what the last one left there is freed on the stream thread. Nothing is locked, and no box or
// handle is made for an event while the UI thread keeps up.
class DecodedEventPoster {
 public:
  DecodedEventPoster();
  ~DecodedEventPoster();
  DecodedEventPoster(const DecodedEventPoster&) = delete;
  DecodedEventPoster& operator=(const DecodedEventPoster&) = delete;

  // The event's message, in the oldest box the UI thread is done with, or in a new one.
  message::Event message(quelvarine::StreamEvent event);

 private:
  // The boxes handed out, oldest first.
  std::deque<std::shared_ptr<message::DecodedEvent>> handed_;
};
// The event's JSON as the handlers read it: the one it came as, or its decoded event's JSON (none
// when the writer fails).
std::optional<json::Value> event_message_json(const message::Event& m);
// The message handled as the JSON road handles its event.
void handle_event_message(Root& root, message::Event& m);
// A decoded event handled as the JSON road handles its JSON: the test's and the benchmark's
// entry to the stream's road.
void handle_decoded_event(Root& root, quelvarine::StreamEvent& event);
// One event's data text as the stream reads it and the UI thread handles it: decoded, or taken
// as JSON when it does not decode; a heartbeat does nothing.
void handle_stream_text(Root& root, std::string_view data);

}  // namespace app
