#pragma once
// Remote control as the application shows it: a device paired with the engine's remote bridge,
// and the pairing offer the engine makes for this desktop. Times are milliseconds since the Unix
// epoch.
#include <cstdint>
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

struct RemoteDevice {
  std::string id;
  std::optional<std::string> name;
  double created_at = 0;
  std::optional<double> last_seen_at;  // none: never connected
  std::optional<double> revoked_at;    // none: the pairing holds
  friend bool operator==(const RemoteDevice&, const RemoteDevice&) = default;
};
QV_DECLARE_RECORD(RemoteDevice);

struct RemoteEnrollment {
  std::string token;  // the offer's secret: shown to the person once, never logged
  std::string device_id;
  std::int64_t protocol = 0;
  std::string path;
  double expires_at = 0;
  friend bool operator==(const RemoteEnrollment&, const RemoteEnrollment&) = default;
};
QV_DECLARE_RECORD(RemoteEnrollment);

// The whole minutes the offer has left at `now_ms`, rounded up; none once its time has come, so
// an offer is never shown with 0 or fewer minutes: it is shown as expired.
std::optional<std::int64_t> pairing_minutes_left(const RemoteEnrollment& offer, double now_ms);

}  // namespace quelvarine::blocking
