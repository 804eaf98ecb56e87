#pragma once
// The engine's catalogues read when it is ready, as they arrive from their workers: its version,
// the models of its providers, the MCP servers' statuses, the installed plugins, and whether
// commands can go to the background.
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::EngineVersion& m);
void handle_message(Root& root, message::Providers& m);
void handle_message(Root& root, message::EngineBackgrounds& m);

// The MCP list the window shows: by name, each with its status word and, for a failure or a
// registration it needs, the error.
std::vector<McpServerEntry> mcp_entries(const quelvarine::blocking::McpStatusMap& statuses);

}  // namespace app
