#include "app/src/core/event_stream_messages.h"

#include "app/src/core/engine_outage.h"
#include "app/src/core/root.h"
#include "app/src/core/session_requests.h"
#include "app/src/core/streamed_events.h"

namespace app {

void handle_message(Root& root, message::Event& m) { handle_event_message(root, m); }

void handle_message(Root& root, message::EventBatch& m) { handle_event_batch(root, m); }

void handle_message(Root& root, message::EventStreamFailed& m) {
  // The engine still answers: it serves the window, which says it will not hear its events
  // unless the person has the stream opened again.
  if (!engine_connected(root)) (void)events_back(root);
  say_events_not_heard(root, std::move(m.error));
}

void handle_message(Root& root, message::EventStreamGap&) {
  // Events were lost between two streams: what they would have changed is read again. The stream
  // that tells it is heard, so a new engine waiting for it serves the window from now.
  if (!engine_connected(root)) (void)events_back(root);
  read_what_events_missed(root);
}

json::Value run_command(CommandFrame& f, command::ReconnectEvents&) {
  return reconnect_engine_events(f.root);
}

}  // namespace app
