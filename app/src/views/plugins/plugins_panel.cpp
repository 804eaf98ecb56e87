// The plugins and skills panel: the installed plugins with their switches and the removal that
// asks first, and the project's skills under a filter.
#include "app/src/core/actions.h"
#include "app/src/core/panel_fields.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/plugin_list.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/overlays/skill_rows.h"
#include "app/src/views/plugins/panel_controls.h"
#include "app/src/views/plugins/plugin_commands.h"
#include "app/src/views/plugins/plugin_overlays.h"
#include "ui/src/ui.h"

namespace app {

namespace {

const OverlayLook kLook{.name = "plugins",
                        .title = "Plugins and skills",
                        .description = "Installed plugins, and the skills the agent can use here.",
                        .width = 560,
                        .top = 72,
                        .header_bottom = 4};

void close_plugins(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  run_root_command(root, command::ClosePlugins{}, window, cx);
}

ui::AnyElement plugin_row(Root& root, const PluginEntry& p, std::size_t n, ui::Context<Root>& cx,
                          const ViewColors& c) {
  const bool confirming = root.model.plugins_panel.pending_removal == p.name;
  auto toggle = [name = p.name, on = !p.enabled](Root& r, const auto&, ui::Window& w,
                                                 ui::Context<Root>& cx) {
    run_root_command(r, command::SetPluginEnabled{name, on}, w, cx);
  };
  auto ask = [name = p.name](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    r.model.plugins_panel.pending_removal = name;
    r.dirty = true;
    cx.notify();
  };
  auto remove = [name = p.name](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::RemovePlugin{name}, w, cx);
  };
  auto keep = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    r.model.plugins_panel.pending_removal.reset();
    r.dirty = true;
    cx.notify();
  };
  return ui::div()
      .id("plugin-" + p.name)
      .flex()
      .flex_none()
      .items_center()
      .gap(ui::px(10))
      .px(ui::px(12))
      .py(ui::px(6))
      .when(n > 0,
            [&](ui::Div d) { return std::move(d).border_t_1().border_color(c.border_subtle); })
      .child(name_and_line(p.name, plugin_subtitle(p), c.muted_text, c))
      .when(!confirming,
            [&](ui::Div d) {
              return std::move(d)
                  .child(accessible_control(
                      panel_switch("plugin-toggle-" + p.name, p.enabled, c), root, cx, c,
                      {"plugin-toggle-" + p.name, (p.enabled ? "Turn off " : "Turn on ") + p.name,
                       400, "switch"},
                      toggle))
                  .child(accessible_control(
                      icon_button("plugin-trash-" + p.name, {.size = 24, .hover = c.hover_overlay})
                          .rounded_full()
                          .child(trash_glyph(c.faint_text)),
                      root, cx, c, {"plugin-trash-" + p.name, "Remove " + p.name}, ask));
            })
      .when(confirming, [&](ui::Div d) {
        return std::move(d)
            .child(
                accessible_control(panel_text_button("plugin-remove-" + p.name, "Remove", true, c),
                                   root, cx, c, {"plugin-remove-" + p.name, "Remove"}, remove))
            .child(
                accessible_control(panel_text_button("plugin-cancel-" + p.name, "Cancel", false, c),
                                   root, cx, c, {"plugin-cancel-" + p.name, "Cancel"}, keep));
      });
}

}  // namespace

std::optional<ui::AnyElement> render_plugins_panel(Root& root, ui::Window&, ui::Context<Root>& cx,
                                                   const ViewColors& c) {
  const AppModel& model = root.model;
  const PluginsPanelState& panel = model.plugins_panel;
  if (!model.overlays[Overlay::Plugins] || !root.view.panels->skills_filter) return std::nullopt;
  auto refresh = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    r.model.plugins_panel.error.reset();
    reload_commands_and_plugins(r);
    refresh_state(r);
    cx.notify();
  };
  std::vector<ui::AnyElement> plugin_rows;
  for (std::size_t i = 0; i < model.plugins.size(); ++i)
    plugin_rows.push_back(plugin_row(root, model.plugins[i], i, cx, c));
  if (model.plugins.empty())
    plugin_rows.push_back(empty_line(panel.loaded ? "No plugins installed." : "Loading…", c));
  std::vector<ui::AnyElement> skill_rows;
  const auto shown = visible_skills(model.skills, panel.query);
  for (std::size_t i = 0; i < shown.size(); ++i) skill_rows.push_back(skill_row(shown[i], i, c));
  if (shown.empty())
    skill_rows.push_back(
        empty_line(model.skills.empty() ? "No skills in this project." : "No skills match.", c));
  const ui::Entity<TextField>& filter = root.view.panels->skills_filter->field;
  ui::Div filter_row = ui::div()
                           .flex()
                           .flex_none()
                           .items_center()
                           .gap(ui::rems(0.5f))
                           .mb(ui::px(6))
                           .h(ui::px(32))
                           .text_size(c.text_size(13))
                           .child(icon(Icon::Search, 14, c.faint_text))
                           .child(accessible_field(
                               ui::div().flex_1().min_w(ui::px(0)).overflow_hidden().child(filter),
                               root, c, {"plugins-filter", "Filter skills", 400, "input"},
                               filter.read(cx.app()).focus_handle));
  ui::Div list = ui::div()
                     .id("plugins-items")
                     .flex()
                     .flex_col()
                     .px(ui::px(20))
                     .pb(ui::px(18))
                     .max_h(ui::px(520))
                     .overflow_y_scroll()
                     .child(section_label("Plugins", c))
                     .child(rows_box(c).children(std::move(plugin_rows)))
                     .child(section_label("Skills", c))
                     .child(std::move(filter_row))
                     .child(rows_box(c).children(std::move(skill_rows)));
  ui::Div panel_div = overlay_panel(root, kLook, close_plugins, c, cx)
                          .key_context("Plugins")
                          .track_focus(root.view.overlays.slot(Overlay::Plugins).focus)
                          .on_action<sidebar::ClosePlugins>(cx.listener(
                              [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
                                close_plugins(r, w, cx);
                                cx.notify();
                              }))
                          .child(ui::div()
                                     .flex()
                                     .justify_end()
                                     .px(ui::px(20))
                                     .child(accessible_control(
                                         panel_text_button("plugins-refresh", "Refresh", false, c),
                                         root, cx, c, {"plugins-refresh", "Refresh"}, refresh)))
                          .when(panel.error.has_value(), [&](ui::Div d) {
                            return std::move(d).child(ui::div()
                                                          .id("plugins-notice")
                                                          .px(ui::px(20))
                                                          .pt(ui::px(4))
                                                          .text_size(c.text_size(12))
                                                          .text_color(c.error_text)
                                                          .child(ui::text(*panel.error)));
                          });
  return overlay_backdrop(kLook, std::move(panel_div).child(std::move(list)), close_plugins, c, cx);
}

}  // namespace app
