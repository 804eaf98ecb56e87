#pragma once
// Engine events as the stream decoded them, handled on the UI thread without their JSON where
// they make up a streaming turn (the parts of an answer, the message records, the sessions'
// statuses and records, the todo lists); every other event is written as the JSON the event
// handlers read and takes their road (`handle_engine_event`). The model after any event is what
// the JSON road leaves.
#include "app/src/messages/decoded_event.h"
#include "app/src/model/transcript.h"
#include "quelvarine/src/events/decode_event.h"

#include <deque>
#include <memory>

namespace app {

struct Root;

// The message handled as the JSON road handles its event.
void handle_event_message(Root& root, message::Event& m);
// The batch's events, one after another in their order, each as its own message would be.
void handle_event_batch(Root& root, message::EventBatch& m);
// A decoded event handled as the JSON road handles its JSON: the test's and the benchmark's
// entry to the stream's road.
void handle_decoded_event(Root& root, quelvarine::StreamEvent& event);
// One event's data text as the stream reads it and the UI thread handles it: decoded, or taken
// as JSON when it does not decode; a heartbeat does nothing.
void handle_stream_text(Root& root, std::string_view data);

}  // namespace app
