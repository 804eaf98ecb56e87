#pragma once
// Remote control as the model holds it: the paired devices, the pairing offer and the dialog's
// state.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A device paired with the engine's remote bridge, as the remote-control dialog lists it. Times
// are milliseconds since 1970.
struct RemoteDevice {
  std::string id;
  std::optional<std::string> name;
  double created_at = 0;
  std::optional<double> last_seen_at;  // none: never connected
  std::optional<double> revoked_at;    // none: the pairing holds
  bool this_device = false;
};

// The last pairing offer of this desktop. Its token is a secret kept beside the model (the
// root's remote secrets): the model and so the snapshot never hold it.
struct RemotePairing {
  std::string device_id;
  std::string path;
  std::int64_t protocol = 0;
  double expires_at = 0;
};

enum class RemoteStatus : std::uint8_t { SignedOut, Enrolled, Error };

struct RemoteState {
  RemoteStatus status = RemoteStatus::SignedOut;
  std::optional<std::string> message;
  std::vector<RemoteDevice> devices;
  bool loading = false;
  std::optional<RemotePairing> pairing;
  // Not in the snapshot: this desktop's id as the last device list used it, and the number of
  // the latest device-list request (older answers are dropped).
  std::optional<std::string> device_id;
  std::uint64_t request = 0;
};

}  // namespace app
