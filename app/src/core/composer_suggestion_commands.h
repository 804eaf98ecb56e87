#pragma once
// The composer's suggestions at the root: every change of the composer text works them out
// again and, for an open "@" mention, starts a file search; accepting one completes the mention
// or runs the slash command; the search's answer fills the rows.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

namespace app {

// After the composer text changed: the suggestions again, and a file search for a mention.
void composer_text_changed(Root& root);
// Starts the file search for `query` in the active session's folder (else the active
// project's); nothing without an engine.
void request_file_suggestions(Root& root, std::string query);

json::Value run_command(CommandFrame& f, command::AcceptSuggestion& c);
void handle_message(Root& root, message::FileSuggestions& m);

}  // namespace app
