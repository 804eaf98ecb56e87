#pragma once
// The session rail's commands and messages: showing or hiding the rail, compacting the active
// session, opening the context section, the folder's rail record arriving and a compaction ending.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

#include <expected>
#include <string>

namespace app {

// Checks that a compaction may start, picks the model that writes the summary and hands the
// call to a worker; the error is the sentence the command answers with.
std::expected<void, std::string> compact_session(Root& root);

json::Value run_command(CommandFrame& f, command::SetRailVisible& c);
json::Value run_command(CommandFrame& f, command::CompactSession& c);
json::Value run_command(CommandFrame& f, command::SetContextExpanded& c);

void handle_message(Root& root, message::Rail& m);
void handle_message(Root& root, message::Compacted& m);

}  // namespace app
