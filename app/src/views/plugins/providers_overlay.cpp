// The providers overlay: a search over the engine's providers, one row each with its state, and
// for one row at a time the masked key entry with Save and Cancel.
#include "app/src/views/plugins/plugin_overlays.h"

#include "app/src/core/actions.h"
#include "app/src/core/panel_fields.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/provider_list.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/plugins/panel_controls.h"
#include "app/src/views/plugins/provider_commands.h"
#include "ui/src/ui.h"

namespace app {

namespace {

const OverlayLook kLook{.name = "providers",
                        .title = "Providers",
                        .description = "Connect a model provider with its API key.",
                        .width = 520,
                        .top = 72,
                        .header_bottom = 10};

void close_providers(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  run_root_command(root, command::CloseProviders{}, window, cx);
}

// The first line that holds, with its colour.
std::optional<std::pair<std::string, ui::Rgba>> status_line(const AppModel& model,
                                                            const ViewColors& c) {
  const ProvidersPanelState& p = model.providers_panel;
  if (p.error) return std::pair(*p.error, c.error_text);
  if (p.saving)
    return std::pair("Saving the key for " + provider_display_name(model, *p.saving) + "…",
                     c.muted_text);
  if (p.notice) return std::pair(*p.notice, c.success_text);
  if (p.loading && model.providers.empty()) return std::pair(std::string("Loading…"), c.muted_text);
  return std::nullopt;
}

ui::AnyElement key_entry(Root& root, const ProviderEntry& p, ui::Context<Root>& cx,
                         const ViewColors& c) {
  const ProviderKeyEntry& entry = *root.view.panels->provider_key;
  const bool saving = root.model.providers_panel.saving == p.id;
  auto save = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    if (!r.model.providers_panel.saving) submit_provider_key(r, w, cx);
    refresh_state(r);
    cx.notify();
  };
  auto cancel = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    cancel_provider_key_entry(r, cx);
  };
  return ui::div()
      .flex()
      .items_center()
      .gap(ui::px(8))
      .mt(ui::px(8))
      .child(accessible_field(ui::div()
                                  .id("provider-key-" + p.id)
                                  .flex()
                                  .items_center()
                                  .flex_1()
                                  .min_w(ui::px(0))
                                  .h(ui::px(30))
                                  .px(ui::px(8))
                                  .rounded(ui::px(6))
                                  .border_1()
                                  .border_color(c.border)
                                  .text_size(c.text_size(12.5f))
                                  .overflow_hidden()
                                  .child(entry.held.field),
                              root, c,
                              {"provider-key-" + p.id, "API key for " + p.name, 400, "input"},
                              entry.held.field.read(cx.app()).focus_handle))
      .child(accessible_control(
          provider_text_button("provider-save-" + p.id, "Save", true, !saving, c), root, cx, c,
          {"provider-save-" + p.id, "Save"}, save))
      .child(accessible_control(
          provider_text_button("provider-cancel-" + p.id, "Cancel", false, true, c), root, cx, c,
          {"provider-cancel-" + p.id, "Cancel"}, cancel));
}

ui::AnyElement provider_row(Root& root, const ProviderEntry& p, ui::Context<Root>& cx,
                            const ViewColors& c) {
  const bool keying = root.model.providers_panel.key_for == p.id;
  auto start = [id = p.id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    start_provider_key_entry(r, id, w, cx);
    refresh_state(r);
  };
  ui::Div line =
      ui::div()
          .flex()
          .items_center()
          .justify_between()
          .gap(ui::px(8))
          .child(ui::div()
                     .flex()
                     .flex_col()
                     .min_w(ui::px(0))
                     .child(ui::div()
                                .text_size(c.text_size(13))
                                .text_color(c.text)
                                .child(ui::text(p.name)))
                     .child(ui::div()
                                .text_size(c.text_size(11.5f))
                                .text_color(c.faint_text)
                                .child(ui::text(p.id))))
          .when(!keying && !p.connected,
                [&](ui::Div d) {
                  return std::move(d).child(accessible_control(
                      provider_text_button("provider-connect-" + p.id, "Connect", true, true, c),
                      root, cx, c, {"provider-connect-" + p.id, "Connect"}, start));
                })
          .when(!keying && p.connected, [&](ui::Div d) {
            return std::move(d).child(
                ui::div()
                    .flex()
                    .items_center()
                    .gap(ui::px(8))
                    .child(ui::div()
                               .px(ui::px(6))
                               .rounded(ui::px(4))
                               .bg(c.accent_soft)
                               .text_size(c.text_size(11))
                               .text_color(c.success_text)
                               .child(ui::text("Connected")))
                    .child(accessible_control(provider_text_button("provider-rekey-" + p.id,
                                                                   "Replace key", false, true, c),
                                              root, cx, c,
                                              {"provider-rekey-" + p.id, "Replace key"}, start)));
          });
  return accessible_region(
      ui::div()
          .id("provider-" + p.id)
          .flex()
          .flex_col()
          .flex_none()
          .p(ui::px(10))
          .rounded(ui::px(8))
          .border_1()
          .border_color(keying ? c.border : c.border_subtle)
          .child(std::move(line))
          .when(keying && root.view.panels->provider_key,
                [&](ui::Div d) { return std::move(d).child(key_entry(root, p, cx, c)); }),
      root,
      {"provider-" + p.id, p.name + (p.connected ? ", connected" : ", not connected"), 400, "row"});
}

}  // namespace

std::optional<ui::AnyElement> render_providers_overlay(Root& root, ui::Window&,
                                                       ui::Context<Root>& cx, const ViewColors& c) {
  if (!root.model.overlays[Overlay::Providers] || !root.view.panels->provider_search)
    return std::nullopt;
  const AppModel& model = root.model;
  const ui::Entity<TextField>& search_field = root.view.panels->provider_search->field;
  ui::Div search = accessible_field(
      ui::div()
          .id("providers-search")
          .flex()
          .flex_none()
          .items_center()
          .gap(ui::px(8))
          .mx(ui::px(20))
          .mb(ui::px(10))
          .h(ui::px(32))
          .px(ui::px(10))
          .rounded(ui::px(6))
          .border_1()
          .border_color(c.border_subtle)
          .text_size(c.text_size(13))
          .child(icon(Icon::Search, 14, c.faint_text))
          .child(ui::div().flex_1().min_w(ui::px(0)).overflow_hidden().child(search_field)),
      root, c, {"providers-search", "Search providers", 400, "input"},
      search_field.read(cx.app()).focus_handle);
  std::vector<ui::AnyElement> rows;
  const auto visible = visible_providers(model);
  for (const ProviderEntry& p : visible) rows.push_back(provider_row(root, p, cx, c));
  ui::Div list =
      ui::div()
          .id("providers-list")
          .flex()
          .flex_col()
          .gap(ui::px(6))
          .px(ui::px(20))
          .pb(ui::px(18))
          .max_h(ui::px(380))
          .overflow_y_scroll()
          .children(std::move(rows))
          .when(visible.empty() && model.providers_panel.loaded, [&](ui::Div d) {
            return std::move(d).child(
                ui::div()
                    .text_size(c.text_size(12.5f))
                    .text_color(c.faint_text)
                    .child(ui::text(model.providers.empty() ? "The server lists no providers."
                                                            : "No providers match.")));
          });
  const auto status = status_line(model, c);
  ui::Div panel = accessible_region(overlay_panel(root, kLook, close_providers, c, cx), root,
                                    {"providers", "Providers", 400, "dialog"})
                      .key_context("Providers")
                      .track_focus(root.view.overlays.slot(Overlay::Providers).focus)
                      .on_action<sidebar::CloseProviders>(cx.listener(
                          [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
                            close_providers(r, w, cx);
                            cx.notify();
                          }))
                      .child(std::move(search))
                      .child(std::move(list))
                      // Under the list: a line that comes and goes moves no row from under the
                      // pointer.
                      .when(status.has_value(), [&](ui::Div d) {
                        return std::move(d).child(accessible_region(
                            ui::div()
                                .id("providers-status")
                                .px(ui::px(20))
                                .mt(ui::px(-10))
                                .pb(ui::px(16))
                                .text_size(c.text_size(12))
                                .text_color(status->second)
                                .child(ui::text(status->first)),
                            root, {"providers-status", status->first, 400, "status"}));
                      });
  return overlay_backdrop(kLook, std::move(panel), close_providers, c, cx);
}

}  // namespace app
