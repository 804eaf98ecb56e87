#pragma once
// A device enrolled with the remote bridge; times in milliseconds since the Unix epoch.
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct RemoteBridgeDevice {
  std::string id;
  std::optional<std::string> name;
  double created_at = 0;
  std::optional<double> last_seen_at;
  std::optional<double> revoked_at;
  friend bool operator==(const RemoteBridgeDevice&, const RemoteBridgeDevice&) = default;
};
QV_DECLARE_RECORD(RemoteBridgeDevice);

}  // namespace quelvarine
