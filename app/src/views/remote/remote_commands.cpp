#include "app/src/views/remote/remote_commands.h"

#include "app/src/core/composer_commands.h"
#include "app/src/core/root.h"
#include "app/src/model/remote_state.h"
#include "app/src/model/wall_clock.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/work/remote_requests.h"
#include "ui/src/ui.h"

namespace app {

namespace {

constexpr const char* kNotReady = "the server is not ready yet";

struct Visit {
  Root& root;
  void operator()(message::RemoteEnrolled& a) const {
    RemoteState& state = root.model.remote;
    state.loading = false;
    if (!a.offer) {
      state.message = a.offer.error();
      return;
    }
    quelvarine::blocking::RemoteEnrollment& offer = *a.offer;
    state.pairing = RemotePairing{offer.device_id, offer.path, offer.protocol, offer.expires_at};
    root.remote_token = std::move(offer.token);
    request_remote_devices(root);
  }
  void operator()(message::RemoteDevices& a) const {
    apply_remote_devices(root.model.remote, a.request, a.device_id, a.list);
    if (!root.model.remote.pairing) root.remote_token.clear();
  }
  void operator()(message::RemoteRevoked& a) const {
    RemoteState& state = root.model.remote;
    state.loading = false;
    if (!a.outcome) {
      state.message = a.outcome.error();
      return;
    }
    for (RemoteDevice& d : state.devices)
      if (d.id == a.device_id && !d.revoked_at) d.revoked_at = now_unix_millis();
    request_remote_devices(root);
  }
};

}  // namespace

void request_remote_devices(Root& root) {
  RemoteState& state = root.model.remote;
  state.loading = true;
  if (!root.blocking) return;
  ++state.request;
  remote_devices_request(*root.blocking, root.sender, state.request, state.device_id);
}

json::Value run_command(CommandFrame& f, command::OpenRemote&) {
  open_overlay(f, Overlay::Remote);
  request_remote_devices(f.root);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseRemote&) {
  if (close_overlay(f.root, Overlay::Remote)) f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::PairDevice&) {
  Root& root = f.root;
  if (!root.blocking) return error_result(kNotReady);
  root.model.remote.loading = true;
  remote_enroll_request(*root.blocking, root.sender, root.model.remote.device_id,
                        root.model.active_session_id);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::RevokeDevice& c) {
  Root& root = f.root;
  if (!root.blocking) return error_result(kNotReady);
  root.model.remote.loading = true;
  remote_revoke_request(*root.blocking, root.sender, c.device_id);
  return ok_result();
}

void handle_message(Root& root, message::Remote& m) { std::visit(Visit{root}, m.answer); }

void copy_remote_token(Root& root, ui::Window& window) {
  if (!root.model.remote.pairing || root.remote_token.empty()) return;
  (void)copy_to_clipboard(root, root.remote_token, window, true);
}

}  // namespace app
