/*
 * Turns the engine's status words into row text and keeps two lists in step with the servers. The
 * person's switches edit `mcp_off`; the turn-off rule reads it and records each server it hands
 * out in the panel's `auto_off`.
 */
#include "app/src/model/mcp_list.h"

#include <algorithm>
#include <array>
#include <utility>

namespace app {

std::string_view mcp_status_label(std::string_view status) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kLabels{{
      {"connected", "Connected"},
      {"disabled", "Disconnected"},
      {"failed", "Failed"},
      {"pending", "Connecting…"},
      {"needs_auth", "Needs sign-in"},
      {"needs_approval", "Needs approval"},
      {"needs_client_registration", "Needs client registration"},
  }};
  for (const auto& [word, label] : kLabels)
    if (word == status) return label;
  return "Unknown";
}

std::string mcp_status_line(const McpServerEntry& server) {
  std::string line(mcp_status_label(server.status));
  if (server.error) line += " · " + *server.error;
  return line;
}

bool note_mcp_switch(AppModel& model, const std::string& name, bool connect) {
  auto& off = model.mcp_off;
  const auto it = std::ranges::find(off, name);
  if (connect && it != off.end()) {
    off.erase(it);
    return true;
  }
  // Added only when absent, so one erase above is enough to take the name out again.
  if (!connect && it == off.end()) {
    off.push_back(name);
    return true;
  }
  return false;
}

std::optional<std::string> next_mcp_to_turn_off(AppModel& model) {
  McpPanelState& panel = model.mcp_panel;
  if (panel.pending_server || model.mcp_off.empty()) return std::nullopt;
  for (const McpServerEntry& s : model.mcp.servers) {
    if (s.status == "disabled" || std::ranges::find(model.mcp_off, s.name) == model.mcp_off.end() ||
        std::ranges::find(panel.auto_off, s.name) != panel.auto_off.end())
      continue;
    // Recorded before it is returned, so the next call moves on to another server even while the
    // engine still reports this one as live.
    panel.auto_off.push_back(s.name);
    return s.name;
  }
  return std::nullopt;
}

}  // namespace app
