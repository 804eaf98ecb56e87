/*
 * Sends the remote-control requests and applies their answers to the model's record. Sending sets
 * loading; an enrolment or revocation answer clears it, and on success asks for the device list
 * again, which sets it once more.
 */
#include "app/src/views/remote/remote_feature.h"

#include "app/src/model/remote_state.h"
#include "app/src/model/wall_clock.h"
#include "app/src/work/remote_requests.h"

namespace app {

namespace {

constexpr const char* kNotReady = "the server is not ready yet";

struct Visit {
  RemoteFeature& remote;
  RemoteFrame& f;
  // A failure leaves any earlier offer and token in place. On success the token goes to the
  // feature, not into the model's record.
  void operator()(message::RemoteEnrolled& a) const {
    RemoteState& state = f.state;
    state.loading = false;
    if (!a.offer) {
      state.message = a.offer.error();
      return;
    }
    quelvarine::blocking::RemoteEnrollment& offer = *a.offer;
    state.pairing = RemotePairing{offer.device_id, offer.path, offer.protocol, offer.expires_at};
    remote.token = std::move(offer.token);
    request_remote_devices(f);
  }
  void operator()(message::RemoteDevices& a) const {
    apply_remote_devices(f.state, a.request, a.device_id, a.list);
    // The token must not outlive its offer.
    if (!f.state.pairing) remote.token.clear();
  }
  void operator()(message::RemoteRevoked& a) const {
    RemoteState& state = f.state;
    state.loading = false;
    if (!a.outcome) {
      state.message = a.outcome.error();
      return;
    }
    // Marks the device at once, before the new list arrives, and keeps an earlier revocation time.
    for (RemoteDevice& d : state.devices)
      if (d.id == a.device_id && !d.revoked_at) d.revoked_at = now_unix_millis();
    request_remote_devices(f);
  }
};

}  // namespace

void request_remote_devices(RemoteFrame& f) {
  f.state.loading = true;
  if (f.engine == nullptr) return;
  // Counted up before sending, so after request 4 this one carries 5.
  ++f.state.request;
  remote_devices_request(*f.engine, f.sender, f.state.request, f.state.device_id);
}

json::Value pair_remote_device(RemoteFrame& f) {
  // Checked before loading is set, so a refusal doesn't leave it on.
  if (f.engine == nullptr) return error_result(kNotReady);
  f.state.loading = true;
  remote_enroll_request(*f.engine, f.sender, f.state.device_id, f.active_session);
  return ok_result();
}

json::Value revoke_remote_device(RemoteFrame& f, const std::string& device_id) {
  if (f.engine == nullptr) return error_result(kNotReady);
  f.state.loading = true;
  remote_revoke_request(*f.engine, f.sender, device_id);
  return ok_result();
}

void apply_remote_answer(RemoteFeature& remote, RemoteFrame& f, message::Remote& m) {
  std::visit(Visit{remote, f}, m.answer);
}

}  // namespace app
