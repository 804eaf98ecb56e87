#include "app/src/views/remote/remote_dialog.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/remote_state.h"
#include "app/src/model/wall_clock.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/remote/remote_commands.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

template <class F>
ui::Div remote_dialog_button(Root& root, ui::Context<Root>& cx, const ViewColors& c, std::string id,
                             std::string label, bool primary, F press) {
  ui::Div button = dialog_button(id, label, primary, c);
  return accessible_control(std::move(button), root, cx, c, {id, label, 430}, std::move(press));
}

// A button's command, unless a pairing or revocation is under way (then nothing at all).
template <class Command>
auto run_unless_loading(Command command) {
  return [command](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    if (r.model.remote.loading) return;
    run_root_command(r, command, w, cx);
  };
}

ui::Div device_row(Root& root, const RemoteDevice& d, double now, const ViewColors& c,
                   ui::Context<Root>& cx) {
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
                        root, {"remote-device-" + d.id, label + ", " + detail, 430, "row"});
  if (d.revoked_at)
    return std::move(row).child(
        ui::div().text_size(c.text_size(12)).text_color(c.muted_text).child(ui::text("Revoked")));
  return std::move(row).child(
      remote_dialog_button(root, cx, c, "remote-revoke-" + d.id, "Revoke", false,
                           run_unless_loading(command::RevokeDevice{d.id})));
}

}  // namespace

ui::AnyElement remote_items(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  const RemoteState& state = root.model.remote;
  const double now = now_unix_millis();
  const std::string status = remote_status_text(state);
  ui::Div devices = ui::div()
                        .id("remote-devices")
                        .flex()
                        .flex_col()
                        .gap(ui::px(4))
                        .max_h(ui::px(280))
                        .overflow_y_scroll();
  if (state.devices.empty() && !state.loading && state.status != RemoteStatus::Error)
    std::move(devices).child(ui::div()
                                 .text_size(c.text_size(12.5f))
                                 .text_color(c.muted_text)
                                 .child(ui::text("No devices are paired yet.")));
  for (const RemoteDevice& d : state.devices)
    std::move(devices).child(device_row(root, d, now, c, cx));
  ui::Div body = ui::div()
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
                                              root, {"remote-status", status, 430, "status"}))
                     .child(std::move(devices));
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
                root, cx, c, "remote-copy-token", "Copy token", false,
                [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
                  copy_remote_token(r, w);
                  refresh_state(r);
                  cx.notify();
                }))));
  }
  const bool enrolled = state.status == RemoteStatus::Enrolled;
  std::move(body).child(
      ui::div()
          .flex()
          .flex_row()
          .justify_end()
          .gap(ui::px(8))
          .child(
              remote_dialog_button(root, cx, c, "remote-refresh", "Refresh", false,
                                   [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
                                     run_root_command(r, command::OpenRemote{}, w, cx);
                                   }))
          .child(remote_dialog_button(root, cx, c, "remote-pair",
                                      enrolled ? "Pair again" : "Pair this desktop", true,
                                      run_unless_loading(command::PairDevice{}))));
  return body;
}

}  // namespace app
