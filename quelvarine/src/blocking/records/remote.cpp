#include "quelvarine/src/blocking/records/remote.h"

#include <cmath>
#include <limits>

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
  // An engine may send any double; past what a 64-bit count holds the offer is as good as
  // unending, and the cast would be undefined.
  const double minutes = std::ceil(left / 60000.0);
  constexpr double kLimit = 9223372036854775807.0;
  if (!(minutes < kLimit)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(minutes);
}

}  // namespace quelvarine::blocking
