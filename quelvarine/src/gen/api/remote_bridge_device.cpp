/*
 * Maps the device record to JSON: {"id":"a","createdAt":5} is enough to read one, and its three
 * optional fields then stay empty.
 */
#include "quelvarine/src/gen/api/remote_bridge_device.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(RemoteBridgeDevice, field<&RemoteBridgeDevice::id>("id"),
          field<&RemoteBridgeDevice::name>("name"),
          field<&RemoteBridgeDevice::created_at>("createdAt"),
          field<&RemoteBridgeDevice::last_seen_at>("lastSeenAt"),
          field<&RemoteBridgeDevice::revoked_at>("revokedAt"));

}  // namespace quelvarine
