/*
 * Draws the panel from the snapshot in `shown` and reports what the person does as events, without
 * changing the model or closing itself. Each control captures its event when the row is built, and
 * a press emits it to the subscriber on the root. The result comes back in a later snapshot, so a
 * switch moves or a row asks for confirmation only after the root has handled the event and handed
 * the model over again. The filter field is made separately by make_filter and must be there for
 * its row to hold an input.
 */
#include "app/src/views/plugins/plugins_panel.h"

#include "app/src/core/actions.h"
#include "app/src/model/plugin_list.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/overlays/skill_rows.h"
#include "app/src/views/plugins/panel_controls.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Given to both the panel and its backdrop in render, so the two are built from the same look.
const OverlayLook kLook{.name = "plugins",
                        .title = "Plugins and skills",
                        .description = "Installed plugins, and the skills the agent can use here.",
                        .width = 560,
                        .top = 72,
                        .header_bottom = 4};

using Cx = ui::Context<PluginsPanel>;

// Shared by the panel frame and the backdrop. It only asks: the root runs the close command, and
// the panel stays as it is until then.
void dismiss(PluginsPanel&, ui::Window&, Cx& cx) { cx.emit(PluginsEvent{PluginsDismissed{}}); }

// A control's press tells the window `event`.
auto emits(PluginsEvent event) {
  // The event is held by value, because the row's entry may be gone by the time of the press. It
  // is emitted as a copy, so the same handler can serve repeated presses.
  return [event = std::move(event)](PluginsPanel&, const auto&, ui::Window&, Cx& cx) {
    cx.emit(event);
  };
}

// One row in two forms: normally a switch and a trash can, and while its removal is pending,
// "Remove" and "Cancel" instead. Element ids are built from the plugin's name, so they stay with
// the plugin when rows above it go.
ui::AnyElement plugin_row(PluginsPanel& o, const PluginEntry& p, std::size_t n, Cx& cx,
                          const ViewColors& c) {
  A11yRegistry& controls = *o.controls;
  // An empty pending_removal equals no name, so then no row is confirming. As it holds a single
  // name, asking about another plugin returns the first row to its normal form.
  const bool confirming = o.shown.state.pending_removal == p.name;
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
              // The event carries the wanted state, not "flip": for an enabled plugin the label
              // reads "Turn off" and the event has on = false. A second press before the next
              // frame therefore asks for the same state again.
              return std::move(d)
                  .child(accessible_control(
                      panel_switch("plugin-toggle-" + p.name, p.enabled, c), controls, cx, c,
                      {"plugin-toggle-" + p.name, (p.enabled ? "Turn off " : "Turn on ") + p.name,
                       400, "switch"},
                      emits(PluginTogglePressed{p.name, !p.enabled})))
                  .child(accessible_control(
                      icon_button("plugin-trash-" + p.name, {.size = 24, .hover = c.hover_overlay})
                          .rounded_full()
                          .child(trash_glyph(c.faint_text)),
                      controls, cx, c, {"plugin-trash-" + p.name, "Remove " + p.name},
                      emits(PluginRemovalAsked{p.name})));
            })
      .when(confirming, [&](ui::Div d) {
        // "Remove" names its plugin, while "Cancel" needs no name, as the root simply clears the
        // one pending removal.
        return std::move(d)
            .child(accessible_control(
                panel_text_button("plugin-remove-" + p.name, "Remove", true, c), controls, cx, c,
                {"plugin-remove-" + p.name, "Remove"}, emits(PluginRemovePressed{p.name})))
            .child(accessible_control(
                panel_text_button("plugin-cancel-" + p.name, "Cancel", false, c), controls, cx, c,
                {"plugin-cancel-" + p.name, "Cancel"}, emits(PluginRemovalKept{})));
      });
}

}  // namespace

// The new field starts without text, so the caller has to clear the model's query as well, as
// OpenPlugins does through open_plugins_panel.
void PluginsPanel::make_filter(ui::Window& window, Cx& cx) {
  filter = make_panel_field(window, cx, new_skills_filter_field(cx.app()),
                            [](PluginsPanel&, const TextFieldEvent& e, Cx& cx) {
                              // Typing and cancelling are passed on; other kinds of field event do
                              // nothing here.
                              if (e.kind == TextFieldEvent::Changed)
                                cx.emit(PluginsEvent{PluginsFilterTyped{e.text}});
                              // Escape in the field ends in the same event as the close button, so
                              // both close the panel by one path.
                              if (e.kind == TextFieldEvent::Cancelled)
                                cx.emit(PluginsEvent{PluginsDismissed{}});
                            });
}

// Builds the whole panel anew from `shown` and the current theme, keeping nothing between frames
// but the field and the focus handle. The parts are built first and then moved into the layout, so
// each can be placed only once.
ui::AnyElement PluginsPanel::render(ui::Window& window, Cx& cx) {
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  const PluginsPanelState& panel = shown.state;
  std::vector<ui::AnyElement> plugin_rows;
  for (std::size_t i = 0; i < shown.plugins.size(); ++i)
    plugin_rows.push_back(plugin_row(*this, shown.plugins[i], i, cx, c));
  // `loaded` tells an empty answer from one that has not come yet.
  if (shown.plugins.empty())
    plugin_rows.push_back(empty_line(panel.loaded ? "No plugins installed." : "Loading…", c));
  std::vector<ui::AnyElement> skill_rows;
  // Filtering happens at each draw, so the query in the snapshot is enough to bring the rows up to
  // date. The index given to skill_row counts the visible rows, not the place in the full list: if
  // just the third skill matches, it is drawn with index 0.
  const auto visible = visible_skills(shown.skills, panel.query);
  for (std::size_t i = 0; i < visible.size(); ++i)
    skill_rows.push_back(skill_row(visible[i], i, c));
  // Tells a project without skills from a filter that hides them all: with three skills and a
  // query that fits none, the line reads "No skills match."
  if (visible.empty())
    skill_rows.push_back(
        empty_line(shown.skills.empty() ? "No skills in this project." : "No skills match.", c));
  // The icon is added here and the input below, so without a field the row still keeps its height
  // and icon.
  ui::Div filter_row = ui::div()
                           .flex()
                           .flex_none()
                           .items_center()
                           .gap(ui::rems(0.5f))
                           .mb(ui::px(6))
                           .h(ui::px(32))
                           .text_size(c.text_size(13))
                           .child(icon(Icon::Search, 14, c.faint_text));
  // The window draws the panel only while it holds the field.
  if (filter)
    std::move(filter_row)
        .child(accessible_field(
            // The clip sits inside: the focus ring, drawn around the element it is attached to,
            // would be clipped away but for its corners.
            ui::div().flex_1().min_w(ui::px(0)).h_full().child(
                ui::div().size_full().flex().items_center().overflow_hidden().child(filter->field)),
            *controls, c, {"plugins-filter", "Filter skills", 400, "input"},
            filter->field.read(cx.app()).focus_handle));
  // Both sections scroll together, up to 520 pixels high. Refresh and the error notice belong to
  // the panel around the list, so they stay in place while it scrolls.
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
  // The panel's own focus handle goes to the frame, while the filter registers the field's handle
  // with its control, so the two can hold the keyboard separately.
  ui::Div panel_div =
      modal_overlay_panel(*controls, kLook, dismiss, Overlay::Plugins, window::ClosePlugins::kName,
                          focus, c, cx)
          .child(ui::div()
                     .flex()
                     .justify_end()
                     .px(ui::px(20))
                     .child(accessible_control(
                         panel_text_button("plugins-refresh", "Refresh", false, c), *controls, cx,
                         c, {"plugins-refresh", "Refresh"}, emits(PluginsRefreshPressed{}))))
          .when(panel.error.has_value(), [&](ui::Div d) {
            // Dereferencing the error is valid here because this part is built under the has_value
            // condition.
            return std::move(d).child(ui::div()
                                          .id("plugins-notice")
                                          .px(ui::px(20))
                                          .pt(ui::px(4))
                                          .text_size(c.text_size(12))
                                          .text_color(c.error_text)
                                          .child(ui::text(*panel.error)));
          });
  return overlay_backdrop(kLook, std::move(panel_div).child(std::move(list)), dismiss, c, cx);
}

}  // namespace app
