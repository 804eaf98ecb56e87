#include "quelvarine/src/blocking/records/remote.h"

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

}  // namespace quelvarine::blocking
