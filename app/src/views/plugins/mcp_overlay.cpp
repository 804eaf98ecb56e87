// The MCP servers overlay: one row per server of the project with its status dot and line, and
// a switch that connects or disconnects it.
#include "app/src/core/actions.h"
#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/mcp_list.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/plugins/panel_controls.h"
#include "app/src/views/plugins/plugin_overlays.h"
#include "ui/src/ui.h"

namespace app {

namespace {

const OverlayLook kLook{.name = "mcp",
                        .title = "MCP servers",
                        .description = "The project's MCP servers, as the agent sees them.",
                        .width = 520,
                        .top = 80,
                        .header_bottom = 10};

void close_mcp(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  run_root_command(root, command::CloseMcp{}, window, cx);
}

ui::Rgba dot_color(std::string_view status, const ViewColors& c) {
  if (status == "connected") return c.success_text;
  if (status == "failed") return c.error_text;
  if (status == "pending" || status == "needs_auth" || status == "needs_approval" ||
      status == "needs_client_registration")
    return c.accent;
  return c.border;
}

ui::AnyElement server_row(Root& root, const McpServerEntry& s, std::size_t n, ui::Context<Root>& cx,
                          const ViewColors& c) {
  const bool connected = s.status == "connected";
  const bool busy = root.model.mcp_panel.pending_server == s.name;
  auto toggle = [name = s.name, connected](Root& r, const auto&, ui::Window& w,
                                           ui::Context<Root>& cx) {
    if (connected)
      run_root_command(r, command::DisconnectMcpServer{name}, w, cx);
    else
      run_root_command(r, command::ConnectMcpServer{name}, w, cx);
  };
  const ControlInfo info{"mcp-toggle-" + s.name, (connected ? "Disconnect " : "Connect ") + s.name,
                         400, "switch"};
  // A server waiting for its sign-in offers it by name: connecting it is what signs it in.
  std::optional<ui::AnyElement> sign_in;
  if (s.status == "needs_auth" && !busy) {
    auto connect = [name = s.name](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
      run_root_command(r, command::ConnectMcpServer{name}, w, cx);
    };
    sign_in =
        accessible_control(panel_text_button("mcp-sign-in-" + s.name, "Sign in", false, c), root,
                           cx, c, {"mcp-sign-in-" + s.name, "Sign in to " + s.name, 400}, connect);
  }
  ui::Div knob = panel_switch("mcp-toggle-" + s.name, connected, c);
  // While its request runs the switch is dimmed and takes no clicks.
  ui::AnyElement control =
      busy ? ui::AnyElement(
                 accessible_region(std::move(knob).opacity(0.5f).cursor_default(), root, info))
           : ui::AnyElement(accessible_control(std::move(knob), root, cx, c, info, toggle));
  return ui::div()
      .id("mcp-" + s.name)
      .flex()
      .flex_none()
      .items_center()
      .gap(ui::px(10))
      .px(ui::px(12))
      .py(ui::px(6))
      .when(n > 0,
            [&](ui::Div d) { return std::move(d).border_t_1().border_color(c.border_subtle); })
      .child(ui::div()
                 .id("mcp-dot-" + s.name)
                 .flex_none()
                 .w(ui::px(8))
                 .h(ui::px(8))
                 .rounded_full()
                 .bg(dot_color(s.status, c)))
      .child(name_and_line(s.name, mcp_status_line(s),
                           s.status == "failed" ? c.error_text : c.muted_text, c))
      .when_some(std::move(sign_in), add_child)
      .child(std::move(control));
}

}  // namespace

std::optional<ui::AnyElement> render_mcp_overlay(Root& root, ui::Window&, ui::Context<Root>& cx,
                                                 const ViewColors& c) {
  const AppModel& model = root.model;
  const McpPanelState& panel = model.mcp_panel;
  if (!model.overlays[Overlay::Mcp]) return std::nullopt;
  auto refresh = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    r.model.mcp_panel.error.reset();
    reload_mcp_status(r);
    r.dirty = true;
    cx.notify();
  };
  std::vector<ui::AnyElement> rows;
  for (std::size_t i = 0; i < model.mcp.servers.size(); ++i)
    rows.push_back(server_row(root, model.mcp.servers[i], i, cx, c));
  if (model.mcp.servers.empty())
    rows.push_back(empty_line(
        panel.loaded ? "No MCP servers are configured for this project." : "Loading…", c));
  ui::Div panel_div =
      accessible_region(overlay_panel(root, kLook, close_mcp, c, cx), root,
                        {"mcp", "MCP servers", 400, "dialog"})
          .key_context("Mcp")
          .track_focus(root.view.overlays.slot(Overlay::Mcp).focus)
          .on_action<sidebar::CloseMcp>(
              cx.listener([](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
                close_mcp(r, w, cx);
                cx.notify();
              }))
          .child(
              ui::div()
                  .flex()
                  .justify_end()
                  .px(ui::px(20))
                  .pb(ui::px(6))
                  .child(accessible_control(panel_text_button("mcp-refresh", "Refresh", false, c),
                                            root, cx, c, {"mcp-refresh", "Refresh"}, refresh)))
          .child(ui::div()
                     .id("mcp-items")
                     .flex()
                     .flex_col()
                     .px(ui::px(20))
                     .pb(ui::px(18))
                     .max_h(ui::px(440))
                     .overflow_y_scroll()
                     .child(rows_box(c).children(std::move(rows))))
          // Under the list, so that a notice coming or going never moves a row from under the
          // pointer that is about to press it.
          .when(panel.error.has_value(), [&](ui::Div d) {
            return std::move(d).child(ui::div()
                                          .id("mcp-notice")
                                          .px(ui::px(20))
                                          .mt(ui::px(-10))
                                          .pb(ui::px(16))
                                          .text_size(c.text_size(12))
                                          .text_color(c.error_text)
                                          .child(ui::text(*panel.error)));
          });
  return overlay_backdrop(kLook, std::move(panel_div), close_mcp, c, cx);
}

}  // namespace app
