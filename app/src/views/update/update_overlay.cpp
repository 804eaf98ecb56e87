/*
 * Draws the updates overlay from the status held in `shown` and changes nothing itself. Each
 * frame, render picks the colours, builds the version row, the buttons and the notes, and wraps
 * them in a modal panel on a backdrop. Presses leave as UpdatesEvent values, which
 * on_updates_event carries out on the root; the outcome is seen once a new status has been handed
 * over.
 */
#include "app/src/views/update/update_overlay.h"

#include "app/src/core/actions.h"
#include "app/src/settings/theme.h"
#include "app/src/update/update_status.h"
#include "app/src/views/accessible.h"
#include "app/src/views/elements.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/update/update_commands.h"
#include "app/src/views/update/update_texts.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

namespace app {

// States not named here, such as Idle and Installing, get the muted colour.
ui::Rgba update_status_colour(UpdateState state, const ViewColors& c) {
  switch (state) {
    case UpdateState::UpToDate: return c.success_text;
    case UpdateState::Available:
    case UpdateState::Downloading:
    case UpdateState::Ready: return c.accent;
    case UpdateState::Error: return c.error_text;
    default: return c.muted_text;
  }
}

namespace {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const OverlayLook& updates_look() {
  static const OverlayLook look{
      .name = "updates", .title = "Updates", .width = 480, .top = 80, .header_bottom = 10};
  return look;
}

// Only reports the wish to close; the overlay stays until the root closes it. The panel and the
// backdrop share this handler.
void dismiss(UpdatesOverlay&, ui::Window&, ui::Context<UpdatesOverlay>& cx) {
  cx.emit(UpdatesEvent{UpdatesDismissed{}});
}

ui::AnyElement updates_items(UpdatesOverlay& o, const ViewColors& c,
                             ui::Context<UpdatesOverlay>& cx) {
  const UpdateStatus& s = o.shown.status;
  // Used both for the drawn text and for the accessible region's label, so the two cannot differ.
  const std::string line = update_status_text(s);
  // One answer decides both the dimming and the press handler, so a button that looks inactive
  // also does nothing.
  const bool can_check = can_check_for_updates(s);

  // The buttons keep their labels whole; the version and the status line wrap beside them.
  ui::Div buttons = ui::div().flex().flex_row().flex_none().items_center().gap(ui::rems(0.5f));
  // Without a main action the button is left out altogether, while the check button below always
  // keeps its place.
  if (auto action = update_main_action(s, o.shown.has_release))
    std::move(buttons).child(accessible_control(
        dialog_button("update-dialog-install", action->label, true, c), *o.controls, cx, c,
        {"update-dialog-install", action->label, 430},
        [](UpdatesOverlay&, const auto&, ui::Window&, ui::Context<UpdatesOverlay>& cx) {
          // The event carries no action: run_update_action looks at the model's status when it
          // arrives, so a press acts on the state of that moment, not on the label drawn.
          cx.emit(UpdatesEvent{UpdateActionPressed{}});
        }));
  std::move(buttons).child(accessible_control(
      dialog_button("update-check", "Check for updates", false, c)
          .when(!can_check, [](ui::Div d) { return std::move(d).opacity(0.5f); }),
      *o.controls, cx, c, {"update-check", "Check for updates", 430},
      [can_check](UpdatesOverlay&, const auto&, ui::Window&, ui::Context<UpdatesOverlay>& cx) {
        if (can_check) cx.emit(UpdatesEvent{UpdateCheckPressed{}});
      }));

  // The text column has a minimum width of 0, so it may become narrower than its longest line; the
  // buttons do not shrink. Without that minimum a long status line would push them out of the row
  // instead of wrapping.
  ui::Div body =
      ui::div()
          .id("updates-items")
          .flex()
          .flex_col()
          .gap(ui::rems(0.75f))
          .px(ui::px(20))
          .pb(ui::px(20))
          .child(ui::div()
                     .id("update-row")
                     .flex()
                     .flex_row()
                     .items_center()
                     .justify_between()
                     .gap(ui::rems(0.75f))
                     .p(ui::px(12))
                     .rounded(ui::px(8))
                     .border_1()
                     .border_color(c.border)
                     .child(ui::div()
                                .flex()
                                .flex_col()
                                .gap(ui::px(2))
                                .min_w(ui::px(0))
                                .child(ui::div()
                                           .text_size(c.text_size(13))
                                           .text_color(c.text)
                                           .child(ui::text("Version " + s.current)))
                                .child(accessible_region(
                                    ui::div()
                                        .id("update-status")
                                        .text_size(c.text_size(12))
                                        .text_color(update_status_colour(s.status, c))
                                        .child(ui::text(line)),
                                    *o.controls, {"update-status", line, 430, "status"})))
                     .child(std::move(buttons)));
  // Notes need a version they belong to, and are held back when the app is up to date even if some
  // are still in the status. Long notes scroll within 220 px, which keeps the panel's height in
  // bounds.
  if (s.notes && s.version && s.status != UpdateState::UpToDate)
    std::move(body).child(ui::div()
                              .id("update-dialog-notes")
                              .max_h(ui::px(220))
                              .overflow_y_scroll()
                              .text_size(c.text_size(12.5f))
                              .text_color(c.muted_text)
                              .child(ui::text(*s.notes)));
  return body;
}

}  // namespace

ui::AnyElement UpdatesOverlay::render(ui::Window& window, ui::Context<UpdatesOverlay>& cx) {
  // Worked out anew in each render, so a change of theme or of the window's appearance shows with
  // the next frame.
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  const OverlayLook& look = updates_look();
  ui::Div panel = modal_overlay_panel(*controls, look, dismiss, Overlay::Updates,
                                      window::CloseUpdates::kName, focus, c, cx)
                      .child(updates_items(*this, c, cx));
  // The same look and dismiss handler go to the panel and to the backdrop, so both follow one
  // geometry and close the same way.
  return overlay_backdrop(look, std::move(panel), dismiss, c, cx);
}

}  // namespace app
