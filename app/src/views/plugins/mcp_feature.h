#pragma once
// The MCP servers' own work, apart from the window: a server connected or disconnected, the
// servers the person switched off kept off, and the engine's lists applied. Its handlers see a
// narrow frame, never the root: the root's mcp_commands.cpp hands it to them.
#include "app/src/messages/app_message.h"
#include "app/src/settings/settings_saver.h"

#include <optional>
#include <string>

namespace app {

struct AppModel;

// What the handlers reach: the model (the panel, the servers and the switched-off list the
// settings file keeps), the engine (none until it is ready), the sender its workers post on, and
// the saver the switched-off list goes to (none saves nothing).
struct McpFrame {
  AppModel& model;
  const quelvarine::BlockingClient* engine;
  const AppMessageSender& sender;
  const std::optional<SettingsSender>& settings;
};

// Asks the engine of the active project to connect or disconnect the server; refused (and
// answered so on `reply`) while the engine is not ready.
json::Value request_mcp_connection(McpFrame& f, const std::string& name, bool connect,
                                   std::optional<ReplySlot> reply);
// The person's switch: remembered in the switched-off list, then asked for.
json::Value set_mcp_connection(McpFrame& f, const std::string& name, bool connect,
                               std::optional<ReplySlot> reply);
// Turns off the next live server the switched-off list names.
void apply_mcp_off_setting(McpFrame& f);
// The engine answered a switch: its statuses are read again, numbered after every read asked
// before this answer.
void reload_after_mcp_switch(McpFrame& f, message::McpSwitched& m);
// The engine's statuses, and the outcome of a switch with the statuses read after it.
void apply_mcp_servers(McpFrame& f, message::Mcp& m);
void apply_mcp_change(McpFrame& f, message::McpChanged& m);

}  // namespace app
