/*
 * Draws the MCP servers dialog from `shown` and turns presses into McpEvents, leaving the model
 * untouched. The window fills `shown` and `controls` before render, which builds one row per
 * server, sets them in a scrolling box inside the modal panel and lays that on the backdrop.
 * Listeners only emit, and the window's handler does the work, so a switch moves when a later
 * frame brings a new status.
 */
#include "app/src/views/plugins/mcp_overlay.h"

#include "app/src/core/actions.h"
#include "app/src/model/mcp_list.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/plugins/panel_controls.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

namespace app {

namespace {

const OverlayLook kLook{.name = "mcp",
                        .title = "MCP servers",
                        .description = "The project's MCP servers, as the agent sees them.",
                        .width = 520,
                        .top = 80,
                        .header_bottom = 10};

using Cx = ui::Context<McpOverlay>;

// Given to both the panel and the backdrop, so each way of closing ends in the same event.
void dismiss(McpOverlay&, ui::Window&, Cx& cx) { cx.emit(McpEvent{McpDismissed{}}); }

// A control's press tells the window `event`.
auto emits(McpEvent event) {
  // The listener owns its event, since it outlives the render call that made it, and it emits the
  // event without giving it up, so it can fire more than once. The `const auto&` lets it accept
  // whichever input event the control delivers.
  return
      [event = std::move(event)](McpOverlay&, const auto&, ui::Window&, Cx& cx) { cx.emit(event); };
}

// Statuses are matched exactly, and one not listed here gets the neutral border colour. The four
// waiting ones share the accent.
ui::Rgba dot_color(std::string_view status, const ViewColors& c) {
  if (status == "connected") return c.success_text;
  if (status == "failed") return c.error_text;
  if (status == "pending" || status == "needs_auth" || status == "needs_approval" ||
      status == "needs_client_registration")
    return c.accent;
  return c.border;
}

ui::AnyElement server_row(McpOverlay& o, const McpServerEntry& s, std::size_t n, Cx& cx,
                          const ViewColors& c) {
  A11yRegistry& controls = *o.controls;
  const bool connected = s.status == "connected";
  // False for every row when nothing is pending. The panel holds a single pending name, so with
  // "files" pending only that row is dimmed.
  const bool busy = o.shown.state.pending_server == s.name;
  const ControlInfo info{"mcp-toggle-" + s.name, (connected ? "Disconnect " : "Connect ") + s.name,
                         400, "switch"};
  // A server waiting for its sign-in offers it by name: connecting it is what signs it in.
  std::optional<ui::AnyElement> sign_in;
  // Hidden while the request runs, so that the same connection cannot be asked for twice from
  // here. It sends the same event as switching the server on.
  if (s.status == "needs_auth" && !busy)
    sign_in =
        accessible_control(panel_text_button("mcp-sign-in-" + s.name, "Sign in", false, c),
                           controls, cx, c, {"mcp-sign-in-" + s.name, "Sign in to " + s.name, 400},
                           emits(McpSwitchPressed{s.name, true}));
  // Shows the engine's status, not the wish: a "failed" server is drawn off, and pressing its
  // switch sends connect = true, while a "connected" one sends false.
  ui::Div knob = panel_switch("mcp-toggle-" + s.name, connected, c);
  // While its request runs the switch is dimmed and takes no clicks.
  ui::AnyElement control =
      busy ? ui::AnyElement(
                 accessible_region(std::move(knob).opacity(0.5f).cursor_default(), controls, info))
           : ui::AnyElement(accessible_control(std::move(knob), controls, cx, c, info,
                                               emits(McpSwitchPressed{s.name, !connected})));
  // Rows after the first draw a top border, so three rows have two dividers and rows_box supplies
  // the outer edge. The ids are built from the server's name, which keeps a row's identity when
  // the list is reordered.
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

ui::AnyElement McpOverlay::render(ui::Window& window, Cx& cx) {
  // Worked out again on each render, so a change of theme or window appearance shows in the next
  // frame.
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  const McpPanelState& panel = shown.state;
  std::vector<ui::AnyElement> rows;
  for (std::size_t i = 0; i < shown.servers.size(); ++i)
    rows.push_back(server_row(*this, shown.servers[i], i, cx, c));
  // An empty list means two things, and `loaded` tells them apart: before the first accepted
  // answer it reads as loading, afterwards as a project without servers.
  if (shown.servers.empty())
    rows.push_back(empty_line(
        panel.loaded ? "No MCP servers are configured for this project." : "Loading…", c));
  ui::Div panel_div =
      accessible_region(modal_overlay_panel(*controls, kLook, dismiss, Overlay::Mcp,
                                            window::CloseMcp::kName, focus, c, cx),
                        *controls, {"mcp", "MCP servers", 400, "dialog"})
          .child(ui::div()
                     .flex()
                     .justify_end()
                     .px(ui::px(20))
                     .pb(ui::px(6))
                     .child(accessible_control(
                         panel_text_button("mcp-refresh", "Refresh", false, c), *controls, cx, c,
                         {"mcp-refresh", "Refresh"}, emits(McpRefreshPressed{}))))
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
            // The negative margin takes back part of the list's bottom padding: 18 - 10 leaves 8
            // between the rows and the notice.
            return std::move(d).child(ui::div()
                                          .id("mcp-notice")
                                          .px(ui::px(20))
                                          .mt(ui::px(-10))
                                          .pb(ui::px(16))
                                          .text_size(c.text_size(12))
                                          .text_color(c.error_text)
                                          .child(ui::text(*panel.error)));
          });
  return overlay_backdrop(kLook, std::move(panel_div), dismiss, c, cx);
}

}  // namespace app
