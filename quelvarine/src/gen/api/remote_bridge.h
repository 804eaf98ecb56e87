#pragma once
// Pairing other devices with the engine for remote control: the offer the engine makes, the
// answer to a revocation and the body of an enrollment (each key only when given).
#include <cstdint>
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/remote_bridge_device.h"

namespace quelvarine {

struct RemoteBridgeEnrollment {
  std::string token;  // the pairing token of the offer: shown once, never logged
  std::string device_id;
  std::int64_t protocol = 0;
  std::string path;
  double expires_at = 0;
  friend bool operator==(const RemoteBridgeEnrollment&, const RemoteBridgeEnrollment&) = default;
};
QV_DECLARE_RECORD(RemoteBridgeEnrollment);

struct RemoteBridgeRevokeResponse {
  bool revoked = false;
  friend bool operator==(const RemoteBridgeRevokeResponse&,
                         const RemoteBridgeRevokeResponse&) = default;
};
QV_DECLARE_RECORD(RemoteBridgeRevokeResponse);

struct RemoteEnrollDevice {
  std::optional<std::string> id;
  std::optional<std::string> name;
  friend bool operator==(const RemoteEnrollDevice&, const RemoteEnrollDevice&) = default;
};
QV_DECLARE_RECORD(RemoteEnrollDevice);

struct RemoteEnrollRequest {
  std::optional<RemoteEnrollDevice> device;
  std::optional<std::string> session_id;
  friend bool operator==(const RemoteEnrollRequest&, const RemoteEnrollRequest&) = default;
};
QV_DECLARE_RECORD(RemoteEnrollRequest);

inline void write_remote_enroll_request(const RemoteEnrollRequest& r, std::string& out) {
  records::append_text(r, out);
}

}  // namespace quelvarine
