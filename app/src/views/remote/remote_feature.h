#pragma once
// Remote control's own work, apart from the window: the pairing offer asked for and its token
// kept, the device list asked for and applied, a device revoked. Its handlers see the feature's
// own state and a narrow frame, never the root: the root's remote_commands.cpp hands them both.
#include "app/src/messages/app_message.h"
#include "app/src/model/remote_records.h"

#include <optional>
#include <string>

namespace app {

// What remote control keeps beside the model's record: the last offer's token, a secret, so
// never in the model (nor so in the snapshot).
struct RemoteFeature {
  std::string token;
};

// What the handlers reach beyond the feature: the record the model (and the snapshot) shows, the
// engine (none until it is ready), the sender its workers post on, and the active session.
struct RemoteFrame {
  RemoteState& state;
  const quelvarine::BlockingClient* engine;
  const AppMessageSender& sender;
  std::optional<std::string> active_session;
};

// Asks for the device list; without an engine only marks the state loading (the list is asked
// for once the engine is ready while the dialog is open).
void request_remote_devices(RemoteFrame& f);
// An offer for this desktop, then a revocation: each refused while the engine is not ready.
json::Value pair_remote_device(RemoteFrame& f);
json::Value revoke_remote_device(RemoteFrame& f, const std::string& device_id);
// The bridge's answer to one of them.
void apply_remote_answer(RemoteFeature& remote, RemoteFrame& f, message::Remote& m);

}  // namespace app
