/*
 * Routes the MCP overlay's commands, its events and the engine's messages to the handlers that
 * work on a McpFrame. A press in the overlay reaches on_mcp_event, which runs a root command or
 * asks for the statuses again. A switch then comes back as McpSwitched and later as McpChanged,
 * each handled with a frame built afresh from the root.
 */
#include "app/src/views/plugins/mcp_commands.h"

#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/plugins/mcp_feature.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

McpFrame mcp_frame(Root& root) {
  // The frame borrows from the root, so it is built for one call and not kept. An empty `blocking`
  // becomes a null engine, which the handlers test for.
  return {root.model, root.blocking ? &*root.blocking : nullptr, root.sender, root.settings};
}

json::Value switch_server(CommandFrame& f, const std::string& server, bool connect) {
  f.cx.notify();
  McpFrame frame = mcp_frame(f.root);
  // Moving an optional leaves it engaged, so the exchange is what truly empties f.reply. From here
  // the slot belongs to the switch, which answers it when its outcome is known.
  return set_mcp_connection(frame, server, connect, std::exchange(f.reply, std::nullopt));
}

}  // namespace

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
  return switch_server(f, c.server, true);
}

json::Value run_command(CommandFrame& f, command::DisconnectMcpServer& c) {
  return switch_server(f, c.server, false);
}

std::optional<McpShown> mcp_shown(const Root& root) {
  if (!root.model.overlays[Overlay::Mcp]) return std::nullopt;
  return McpShown{root.model.mcp.servers, root.model.mcp_panel};
}

void on_mcp_event(Root& root, const McpEvent& event, ui::Window& window, ui::Context<Root>& cx) {
  struct Visit : RootEventVisit {
    void operator()(const McpDismissed&) const {
      run_root_command(root, command::CloseMcp{}, window, cx);
      cx.notify();
    }
    void operator()(const McpRefreshPressed&) const {
      // Cleared here because apply_mcp_servers sets an error when a read fails but does not reset
      // an old one when it succeeds.
      root.model.mcp_panel.error.reset();
      reload_mcp_status(root);
      root.dirty = true;
      cx.notify();
    }
    void operator()(const McpSwitchPressed& e) const {
      if (e.connect)
        run_root_command(root, command::ConnectMcpServer{e.server}, window, cx);
      else
        run_root_command(root, command::DisconnectMcpServer{e.server}, window, cx);
    }
  };
  std::visit(Visit{root, window, cx}, event);
}

void handle_message(Root& root, message::Mcp& m) {
  McpFrame f = mcp_frame(root);
  apply_mcp_servers(f, m);
}

void handle_message(Root& root, message::McpSwitched& m) {
  McpFrame f = mcp_frame(root);
  reload_after_mcp_switch(f, m);
}

void handle_message(Root& root, message::McpChanged& m) {
  McpFrame f = mcp_frame(root);
  apply_mcp_change(f, m);
}

}  // namespace app
