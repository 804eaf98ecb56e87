#pragma once
// The MCP servers as the model keeps them: the label of each status, the `mcpOff` list the
// person's switches keep, and which switched-off server the rule turns off next.
#include "app/src/model/app_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// "Connected", "Connecting…" … for the engine's status word, compared exactly; else "Unknown".
std::string_view mcp_status_label(std::string_view status);
// The row's status line: the label, and " · " with the error when there is one.
std::string mcp_status_line(const McpServerEntry& server);
// Connecting takes the name out of `mcpOff`, disconnecting adds it once; true when it changed.
bool note_mcp_switch(AppModel& model, const std::string& name, bool connect);
// The first server the engine reports live that `mcpOff` lists and the rule has not turned off
// yet in this run, now marked as turned off; none while a switch is in flight.
std::optional<std::string> next_mcp_to_turn_off(AppModel& model);

}  // namespace app
