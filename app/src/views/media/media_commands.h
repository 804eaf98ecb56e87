#pragma once
// Attaching a file to the prompt and opening a file in the file pane, with the messages their
// workers post back. The work is media_feature.h's; these hand it the frame.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/views/media/media_feature.h"

namespace app {

json::Value run_command(CommandFrame& f, command::AttachFile& c);
json::Value run_command(CommandFrame& f, command::OpenFile& c);

void handle_message(Root& root, message::Attached& m);
void handle_message(Root& root, message::FileLoaded& m);
void handle_message(Root& root, message::FileMedia& m);

}  // namespace app
