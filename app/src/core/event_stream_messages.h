#pragma once
// What the event stream posts: an engine event, the stream's failure, and a gap between two
// streams in which events were lost; and the person's ask to open the stream again.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::Event& m);
void handle_message(Root& root, message::EventBatch& m);
void handle_message(Root& root, message::EventStreamFailed& m);
void handle_message(Root& root, message::EventStreamGap& m);
json::Value run_command(CommandFrame& f, command::ReconnectEvents& c);

}  // namespace app
