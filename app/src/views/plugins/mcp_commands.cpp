#include "app/src/views/plugins/mcp_commands.h"

#include "app/src/core/engine_catalogue_messages.h"
#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/save_state.h"
#include "app/src/model/mcp_list.h"
#include "app/src/model/plugin_list.h"
#include "app/src/model/provider_list.h"
#include "app/src/model/text.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/panel_common.h"
#include "app/src/work/catalogue_requests.h"
#include "app/src/work/engine_catalogue_requests.h"
#include "app/src/work/panel_requests.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace app {

json::Value request_mcp_connection(Root& root, const std::string& name, bool connect,
                                   std::optional<ReplySlot> reply) {
  McpPanelState& panel = root.model.mcp_panel;
  if (!root.blocking) {
    panel.error = kPanelNotReady;
    json::Value result = error_result(kPanelNotReady);
    if (reply) (void)reply->send(result);
    return result;
  }
  panel.error.reset();
  panel.pending_server = name;
  start_mcp_connection_request(project_client(root), root.sender, name, connect, std::move(reply));
  return ok_result();
}

json::Value set_mcp_connection(Root& root, const std::string& name, bool connect,
                               std::optional<ReplySlot> reply) {
  if (note_mcp_switch(root.model, name, connect)) save_state(root);
  return request_mcp_connection(root, name, connect, std::move(reply));
}

void apply_mcp_off_setting(Root& root) {
  if (auto name = next_mcp_to_turn_off(root.model))
    (void)request_mcp_connection(root, *name, false, std::nullopt);
}

json::Value run_command(CommandFrame& f, command::OpenMcp&) {
  open_overlay(f, Overlay::Mcp);
  reload_mcp_status(f.root);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseMcp&) {
  if (close_overlay(f.root, Overlay::Mcp)) f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::ConnectMcpServer& c) {
  f.cx.notify();
  return set_mcp_connection(f.root, c.server, true, std::exchange(f.reply, std::nullopt));
}

json::Value run_command(CommandFrame& f, command::DisconnectMcpServer& c) {
  f.cx.notify();
  return set_mcp_connection(f.root, c.server, false, std::exchange(f.reply, std::nullopt));
}

void handle_message(Root& root, message::Mcp& m) {
  McpPanelState& panel = root.model.mcp_panel;
  panel.loaded = true;
  if (!m.servers) {
    panel.error = "Could not load the MCP servers: " + m.servers.error();
    return;
  }
  root.model.mcp.servers = mcp_entries(*m.servers);
  apply_mcp_off_setting(root);
}

void handle_message(Root& root, message::McpChanged& m) {
  McpPanelState& panel = root.model.mcp_panel;
  if (panel.pending_server == m.server) panel.pending_server.reset();
  if (!m.servers) {
    std::fputs(fmt::format("cannot reload the MCP servers: {}\n", m.servers.error()).c_str(),
               stderr);
  } else {
    root.model.mcp.servers = mcp_entries(*m.servers);
    panel.loaded = true;
  }
  apply_mcp_off_setting(root);
  std::optional<std::string> error;
  if (!m.outcome) {
    // The server's own error, when the engine reports one, says best why it did not connect.
    std::string why = m.outcome.error();
    if (const auto it = std::ranges::find(root.model.mcp.servers, m.server, &McpServerEntry::name);
        m.connect && it != root.model.mcp.servers.end() && it->error && !it->error->empty())
      why = *it->error;
    if (why.ends_with('.')) why.pop_back();
    error =
        fmt::format("Could not {} {}: {}.", m.connect ? "connect" : "disconnect", m.server, why);
    panel.error = error;
  }
  if (m.reply) (void)m.reply->send(error ? error_result(*error) : ok_result());
}

}  // namespace app
