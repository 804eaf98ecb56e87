/*
 * Draws the remote-control dialog from the record in shown and reports presses as events, without
 * changing that record. render() sets up the panel and the backdrop, and remote_items() fills the
 * panel with the status, the devices, a pending offer and the buttons. Buttons, device rows and
 * the status line are registered in controls, which is dereferenced without a check and so must be
 * set before the first frame.
 */
#include "app/src/views/remote/remote_dialog.h"

#include "app/src/core/actions.h"
#include "app/src/model/remote_state.h"
#include "app/src/model/wall_clock.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid from frame to frame.
const OverlayLook& remote_look() {
  static const OverlayLook look{.name = "remote",
                                .title = "Remote control",
                                .description = "Devices that can continue sessions from here",
                                .width = 520,
                                .top = 80,
                                .header_bottom = 10};
  return look;
}

// Handed to both the panel and the backdrop, so they report dismissal by the same event. The
// dialog doesn't remove itself; whoever receives the event does that.
void dismiss(RemoteOverlay&, ui::Window&, ui::Context<RemoteOverlay>& cx) {
  cx.emit(RemoteEvent{RemoteDismissed{}});
}

// A button that tells the window it was pressed.
ui::Div remote_dialog_button(RemoteOverlay& o, ui::Context<RemoteOverlay>& cx, const ViewColors& c,
                             std::string id, std::string label, bool primary, RemoteEvent pressed) {
  // id and label are passed as copies because the accessible control below needs them again.
  ui::Div button = dialog_button(id, label, primary, c);
  // The handler keeps its own event and emits it unchanged at each press, which is how a Revoke
  // button carries the id of its device.
  return accessible_control(
      std::move(button), *o.controls, cx, c, {id, label, 430},
      [pressed = std::move(pressed)](RemoteOverlay&, const auto&, ui::Window&,
                                     ui::Context<RemoteOverlay>& cx) { cx.emit(pressed); });
}

// The device id is part of the element ids, which keeps rows apart even when two devices have the
// same label. The row's accessible name joins label and detail, so both lines are read as one.
ui::Div device_row(RemoteOverlay& o, const RemoteDevice& d, double now, const ViewColors& c,
                   ui::Context<RemoteOverlay>& cx) {
  const std::string label = remote_device_label(d);
  const std::string detail = remote_device_detail(d, now);
  ui::Div row =
      accessible_region(ui::div()
                            .id("remote-device-" + d.id)
                            .flex()
                            .flex_row()
                            .items_center()
                            .justify_between()
                            .gap(ui::px(8))
                            .py(ui::px(6))
                            .child(title_over_detail(label, detail, c)),
                        *o.controls, {"remote-device-" + d.id, label + ", " + detail, 430, "row"});
  // A revoked device stays in the list, but with a plain mark in place of the button, so it can't
  // be revoked twice from here.
  if (d.revoked_at)
    return std::move(row).child(
        ui::div().text_size(c.text_size(12)).text_color(c.muted_text).child(ui::text("Revoked")));
  return std::move(row).child(remote_dialog_button(o, cx, c, "remote-revoke-" + d.id, "Revoke",
                                                   false, RemoteRevokePressed{d.id}));
}

ui::AnyElement remote_items(RemoteOverlay& o, const ViewColors& c, ui::Context<RemoteOverlay>& cx) {
  const RemoteState& state = o.shown;
  // Read once per frame, so the device details and the offer's expiry are all reckoned from the
  // same moment.
  const double now = now_unix_millis();
  const std::string status = remote_status_text(state);
  // The list scrolls beyond 280 px, so many devices don't push the offer and the buttons further
  // down.
  ui::Div devices = ui::div()
                        .id("remote-devices")
                        .flex()
                        .flex_col()
                        .gap(ui::px(4))
                        .max_h(ui::px(280))
                        .overflow_y_scroll();
  // Claims that there are no devices only when that can be known: during loading or after an error
  // an empty list says nothing.
  if (state.devices.empty() && !state.loading && state.status != RemoteStatus::Error)
    std::move(devices).child(ui::div()
                                 .text_size(c.text_size(12.5f))
                                 .text_color(c.muted_text)
                                 .child(ui::text("No devices are paired yet.")));
  for (const RemoteDevice& d : state.devices)
    std::move(devices).child(device_row(o, d, now, c, cx));
  // The status text is also the accessible name of its region, so what is read out matches what is
  // drawn.
  ui::Div body =
      ui::div()
          .id("remote-items")
          .flex()
          .flex_col()
          .gap(ui::px(10))
          .px(ui::px(20))
          .pb(ui::px(18))
          .child(accessible_region(ui::div()
                                       .id("remote-status")
                                       .text_size(c.text_size(13))
                                       .text_color(c.text)
                                       .child(ui::text(status)),
                                   *o.controls, {"remote-status", status, 430, "status"}))
          .child(std::move(devices));
  // The offer shows its path, protocol and expiry. The token isn't part of what is drawn: the
  // button merely emits an event, and the copying happens outside the dialog.
  if (state.pairing) {
    const RemotePairing& p = *state.pairing;
    std::move(body).child(
        ui::div()
            .id("remote-pairing")
            .flex()
            .flex_col()
            .gap(ui::px(6))
            .p(ui::px(10))
            .rounded(ui::px(8))
            .border_1()
            .border_color(c.border)
            .text_size(c.text_size(12.5f))
            .text_color(c.text)
            .child(ui::text(fmt::format("Bridge: {} (protocol {})", p.path, p.protocol)))
            .child(ui::div()
                       .text_color(c.muted_text)
                       .child(ui::text("Token " + pairing_expiry_text(p.expires_at, now))))
            .child(ui::div().flex().child(remote_dialog_button(
                o, cx, c, "remote-copy-token", "Copy token", false, RemoteCopyTokenPressed{}))));
  }
  // Enrolment changes only the wording of the button; the same event is sent either way.
  const bool enrolled = state.status == RemoteStatus::Enrolled;
  std::move(body).child(
      ui::div()
          .flex()
          .flex_row()
          .justify_end()
          .gap(ui::px(8))
          .child(remote_dialog_button(o, cx, c, "remote-refresh", "Refresh", false,
                                      RemoteRefreshPressed{}))
          .child(remote_dialog_button(o, cx, c, "remote-pair",
                                      enrolled ? "Pair again" : "Pair this desktop", true,
                                      RemotePairPressed{})));
  return body;
}

}  // namespace

ui::AnyElement RemoteOverlay::render(ui::Window& window, ui::Context<RemoteOverlay>& cx) {
  // Colours are worked out anew in each frame from the theme and the window's appearance, so a
  // switch between light and dark shows at the next draw.
  const ViewColors c = view_colors(theme_or_default(cx.app(), appearance_of(window.appearance())));
  const OverlayLook& look = remote_look();
  // The panel gets the dialog's own focus handle and the name of the close action besides the
  // dismiss handler.
  ui::Div panel = modal_overlay_panel(*controls, look, dismiss, Overlay::Remote,
                                      window::CloseRemote::kName, focus, c, cx)
                      .child(remote_items(*this, c, cx));
  return overlay_backdrop(look, std::move(panel), dismiss, c, cx);
}

}  // namespace app
