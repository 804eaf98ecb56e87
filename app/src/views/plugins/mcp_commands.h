#pragma once
// The MCP servers overlay as the root runs it: opening and closing it, connecting and
// disconnecting a server, and the engine's answers applied. The work is mcp_feature's.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

namespace app {

json::Value run_command(CommandFrame& f, command::OpenMcp& c);
json::Value run_command(CommandFrame& f, command::CloseMcp& c);
json::Value run_command(CommandFrame& f, command::ConnectMcpServer& c);
json::Value run_command(CommandFrame& f, command::DisconnectMcpServer& c);
void handle_message(Root& root, message::Mcp& m);
void handle_message(Root& root, message::McpChanged& m);

}  // namespace app
