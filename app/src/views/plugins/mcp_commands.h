#pragma once
// The MCP servers overlay: opening and closing it, connecting and disconnecting a server, and
// keeping the servers the person switched off off.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

#include <optional>
#include <string>

namespace ui {
class Window;
}

namespace app {

json::Value run_command(CommandFrame& f, command::OpenMcp& c);
json::Value run_command(CommandFrame& f, command::CloseMcp& c);
json::Value run_command(CommandFrame& f, command::ConnectMcpServer& c);
json::Value run_command(CommandFrame& f, command::DisconnectMcpServer& c);
void handle_message(Root& root, message::Mcp& m);
void handle_message(Root& root, message::McpChanged& m);

json::Value set_mcp_connection(Root& root, const std::string& name, bool connect,
                               std::optional<ReplySlot> reply);
json::Value request_mcp_connection(Root& root, const std::string& name, bool connect,
                                   std::optional<ReplySlot> reply);
void apply_mcp_off_setting(Root& root);

}  // namespace app
