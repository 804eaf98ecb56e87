#pragma once
// The MCP servers overlay as the root runs it: opening and closing it, connecting and
// disconnecting a server, and the engine's answers applied. The work is mcp_feature's.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/views/plugins/mcp_overlay.h"

#include <optional>

namespace app {

json::Value run_command(CommandFrame& f, command::OpenMcp& c);
json::Value run_command(CommandFrame& f, command::CloseMcp& c);
json::Value run_command(CommandFrame& f, command::ConnectMcpServer& c);
json::Value run_command(CommandFrame& f, command::DisconnectMcpServer& c);
void handle_message(Root& root, message::Mcp& m);
void handle_message(Root& root, message::McpSwitched& m);
void handle_message(Root& root, message::McpChanged& m);

// What the overlay shows of the model, handed to it before it draws; none while it is closed.
std::optional<McpShown> mcp_shown(const Root& root);
// What the person did in the overlay, run as the overlay's own listeners on the root ran it.
void on_mcp_event(Root& root, const McpEvent& event, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
