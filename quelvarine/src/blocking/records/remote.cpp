#include "quelvarine/src/blocking/records/remote.h"

#include <cmath>

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD(RemoteDevice, field<&RemoteDevice::id>("id"), field<&RemoteDevice::name>("name"),
          field<&RemoteDevice::created_at>("createdAt", Presence::Defaulted),
          field<&RemoteDevice::last_seen_at>("lastSeenAt"),
          field<&RemoteDevice::revoked_at>("revokedAt"));

QV_RECORD(RemoteEnrollment, field<&RemoteEnrollment::token>("token"),
          field<&RemoteEnrollment::device_id>("deviceID"),
          field<&RemoteEnrollment::protocol>("protocol"), field<&RemoteEnrollment::path>("path"),
          field<&RemoteEnrollment::expires_at>("expiresAt"));

std::optional<std::int64_t> pairing_minutes_left(const RemoteEnrollment& offer, double now_ms) {
  const double left = offer.expires_at - now_ms;
  if (!(left > 0)) return std::nullopt;
  return static_cast<std::int64_t>(std::ceil(left / 60000.0));
}

}  // namespace quelvarine::blocking
