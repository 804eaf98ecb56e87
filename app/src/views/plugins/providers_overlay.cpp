/*
 * Draws the providers dialog from the ProvidersShown record and turns presses and typing into
 * ProvidersEvent values, without touching the model itself. The fields are made by make_search and
 * make_key_field, set_shown then brings in the model's state and drops the fields it no longer
 * calls for, and render draws what is left. A key field therefore lasts only if key_for is set by
 * the next set_shown. Within render, provider_row draws each provider and places key_entry under
 * the one being keyed.
 */
#include "app/src/views/plugins/providers_overlay.h"

#include "app/src/core/actions.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/plugins/panel_controls.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

#include <optional>
#include <utility>

namespace app {

namespace {

const OverlayLook kLook{.name = "providers",
                        .title = "Providers",
                        .description = "Connect a model provider with its API key.",
                        .width = 520,
                        .top = 72,
                        .header_bottom = 10};

using Cx = ui::Context<ProvidersOverlay>;

// Closes nothing by itself. The fields go later, when set_shown is handed no record.
void dismiss(ProvidersOverlay&, ui::Window&, Cx& cx) {
  cx.emit(ProvidersEvent{ProvidersDismissed{}});
}

// A control's press tells the window `event`.
auto emits(ProvidersEvent event) {
  // The press argument is generic, so one handler fits whatever event type a control passes. The
  // captured event is emitted without being moved from, so the same control can be pressed again
  // and still send it whole.
  return [event = std::move(event)](ProvidersOverlay&, const auto&, ui::Window&, Cx& cx) {
    cx.emit(event);
  };
}

// The first line that holds, with its colour.
std::optional<std::pair<std::string, ui::Rgba>> status_line(const ProvidersShown& shown,
                                                            const ViewColors& c) {
  // The order decides what is seen when several hold: an error hides a save in progress, and a
  // save hides an earlier notice. Loading comes last and needs an empty engine list, so asking
  // again while providers are already listed shows no line.
  const ProvidersPanelState& p = shown.state;
  if (p.error) return std::pair(*p.error, c.error_text);
  if (p.saving) return std::pair("Saving the key for " + shown.saving_name + "…", c.muted_text);
  if (p.notice) return std::pair(*p.notice, c.success_text);
  if (p.loading && shown.none_listed) return std::pair(std::string("Loading…"), c.muted_text);
  return std::nullopt;
}

ui::AnyElement key_entry(ProvidersOverlay& o, const ProviderEntry& p,
                         const ui::Entity<TextField>& field, Cx& cx, const ViewColors& c) {
  A11yRegistry& controls = *o.controls;
  // Compares with this row's provider, not with any save at all. With a key for "a" still saving
  // and the entry open on "b", this is false for "b", and it is save_provider_key that refuses the
  // second key.
  const bool saving = o.shown.state.saving == p.id;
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
                                  .child(field),
                              controls, c,
                              {"provider-key-" + p.id, "API key for " + p.name, 400, "input"},
                              field.read(cx.app()).focus_handle))
      .child(accessible_control(
          provider_text_button("provider-save-" + p.id, "Save", true, !saving, c), controls, cx, c,
          {"provider-save-" + p.id, "Save"}, emits(ProviderKeySavePressed{})))
      .child(accessible_control(
          provider_text_button("provider-cancel-" + p.id, "Cancel", false, true, c), controls, cx,
          c, {"provider-cancel-" + p.id, "Cancel"}, emits(ProviderKeyCancelPressed{})));
}

ui::AnyElement provider_row(ProvidersOverlay& o, const ProviderEntry& p, Cx& cx,
                            const ViewColors& c) {
  A11yRegistry& controls = *o.controls;
  // An empty key_for equals no id, so with no entry open every row takes one of the two button
  // branches below.
  const bool keying = o.shown.state.key_for == p.id;
  // Shared by "Connect" and "Replace key", which begin the same entry. Their conditions exclude
  // each other, so a row has one of them, or neither while it is being keyed.
  const auto start = emits(ProviderKeyEntryPressed{p.id});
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
                      controls, cx, c, {"provider-connect-" + p.id, "Connect"}, start));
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
                                              controls, cx, c,
                                              {"provider-rekey-" + p.id, "Replace key"}, start)));
          });
  // The key test guards the dereference inside the lambda: key_for may name this row while no
  // field exists, and the row is then drawn with neither buttons nor entry. Element and control
  // ids are built from the provider's id, so they are distinct only as long as the listed ids are.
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
          .when(
              keying && o.key.has_value(),
              [&](ui::Div d) { return std::move(d).child(key_entry(o, p, o.key->field, cx, c)); }),
      controls,
      {"provider-" + p.id, p.name + (p.connected ? ", connected" : ", not connected"), 400, "row"});
}

}  // namespace

void ProvidersOverlay::make_search(ui::Window& window, Cx& cx) {
  // An entry left from before would otherwise keep its typed key beside the new search.
  key.reset();
  search = make_panel_field(window, cx, new_provider_search_field(cx.app()),
                            [](ProvidersOverlay&, const TextFieldEvent& e, Cx& cx) {
                              switch (e.kind) {
                                case TextFieldEvent::Changed:
                                  // The text is passed on and no filtering happens here; the rows
                                  // that match come back through set_shown as `visible`.
                                  cx.emit(ProvidersEvent{ProvidersQueryTyped{e.text}});
                                  break;
                                case TextFieldEvent::Submitted:
                                  cx.emit(ProvidersEvent{ProvidersSearchSubmitted{}});
                                  break;
                                case TextFieldEvent::Cancelled:
                                  // Escape in the search gives up the whole overlay, while escape
                                  // in the key field below ends just the entry.
                                  cx.emit(ProvidersEvent{ProvidersDismissed{}});
                                  break;
                                default: break;
                              }
                            });
}

void ProvidersOverlay::make_key_field(const std::string& provider, ui::Window& window, Cx& cx) {
  // Assigning over `key` drops the earlier field with whatever was typed in it, so a key begun for
  // one provider does not carry over to the next.
  key = make_panel_field(window, cx, new_api_key_field(cx.app(), provider),
                         [](ProvidersOverlay&, const TextFieldEvent& e, Cx& cx) {
                           // Changes to the text send no event, unlike in the search. The event
                           // for Enter carries no key either, so whoever handles it has to read
                           // the key from the field.
                           if (e.kind == TextFieldEvent::Submitted)
                             cx.emit(ProvidersEvent{ProviderKeySubmitted{}});
                           if (e.kind == TextFieldEvent::Cancelled)
                             cx.emit(ProvidersEvent{ProviderKeyCancelPressed{}});
                         });
}

void ProvidersOverlay::set_shown(std::optional<ProvidersShown> s) {
  // A closed overlay loses its fields here, and a key still typed in goes with them. `shown` keeps
  // its last contents.
  if (!s) {
    search.reset();
    key.reset();
    return;
  }
  shown = std::move(*s);
  // Tested after the new record is in place, so that it follows the current key_for. It looks at
  // whether an entry is open and not at whose it is: moving from "a" to "b" leaves the old field
  // standing unless make_key_field replaces it. It also never makes a missing field.
  if (!shown.state.key_for) key.reset();
}

ui::AnyElement ProvidersOverlay::render(ui::Window& window, Cx& cx) {
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  // This local hides the member of the same name, so the field itself is reached as this->search
  // below.
  ui::Div search = ui::div()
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
                       .child(icon(Icon::Search, 14, c.faint_text));
  // The window draws the overlay only while it holds the search field.
  if (this->search)
    search = accessible_field(
        std::move(search).child(
            ui::div().flex_1().min_w(ui::px(0)).overflow_hidden().child(this->search->field)),
        *controls, c, {"providers-search", "Search providers", 400, "input"},
        this->search->field.read(cx.app()).focus_handle);
  std::vector<ui::AnyElement> rows;
  // `visible` is already filtered and in order, so rows are drawn just as they come.
  for (const ProviderEntry& p : shown.visible) rows.push_back(provider_row(*this, p, cx, c));
  ui::Div list = ui::div()
                     .id("providers-list")
                     .flex()
                     .flex_col()
                     .gap(ui::px(6))
                     .px(ui::px(20))
                     .pb(ui::px(18))
                     .max_h(ui::px(380))
                     .overflow_y_scroll()
                     .children(std::move(rows))
                     .when(shown.visible.empty() && shown.state.loaded, [&](ui::Div d) {
                       // An empty list gets a line only once loading is done, so a first load is
                       // not mistaken for an empty result. With five providers and a search that
                       // fits none it reads "No providers match."; with none from the engine it
                       // says so instead.
                       return std::move(d).child(
                           ui::div()
                               .text_size(c.text_size(12.5f))
                               .text_color(c.faint_text)
                               .child(ui::text(shown.none_listed ? "The server lists no providers."
                                                                 : "No providers match.")));
                     });
  const auto status = status_line(shown, c);
  ui::Div panel =
      accessible_region(modal_overlay_panel(*controls, kLook, dismiss, Overlay::Providers,
                                            window::CloseProviders::kName, focus, c, cx),
                        *controls, {"providers", "Providers", 400, "dialog"})
          .child(std::move(search))
          .child(std::move(list))
          // Under the list: a line that comes and goes moves no row from under the
          // pointer.
          .when(status.has_value(), [&](ui::Div d) {
            // The negative margin pulls the line up into the list's 18 pixels of bottom padding,
            // leaving 8 of them. The text is also the region's accessible name, so it is announced
            // as it is shown.
            return std::move(d).child(
                accessible_region(ui::div()
                                      .id("providers-status")
                                      .px(ui::px(20))
                                      .mt(ui::px(-10))
                                      .pb(ui::px(16))
                                      .text_size(c.text_size(12))
                                      .text_color(status->second)
                                      .child(ui::text(status->first)),
                                  *controls, {"providers-status", status->first, 400, "status"}));
          });
  // Backdrop and panel are given the same look and the same `dismiss`, so either way out sends one
  // and the same event.
  return overlay_backdrop(kLook, std::move(panel), dismiss, c, cx);
}

}  // namespace app
