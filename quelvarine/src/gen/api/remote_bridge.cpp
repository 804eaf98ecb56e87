/*
 * JSON key tables of the pairing records, which the generic reader and writer follow in row order.
 */
#include "quelvarine/src/gen/api/remote_bridge.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// An array is read by position, so one of two strings fails with "invalid length 2", since
// protocol is required.
QV_RECORD(RemoteBridgeEnrollment, field<&RemoteBridgeEnrollment::token>("token"),
          field<&RemoteBridgeEnrollment::device_id>("deviceID"),
          field<&RemoteBridgeEnrollment::protocol>("protocol"),
          field<&RemoteBridgeEnrollment::path>("path"),
          field<&RemoteBridgeEnrollment::expires_at>("expiresAt"));
QV_RECORD(RemoteBridgeRevokeResponse, field<&RemoteBridgeRevokeResponse::revoked>("revoked"));
QV_RECORD(RemoteEnrollDevice, field<&RemoteEnrollDevice::id>("id"),
          field<&RemoteEnrollDevice::name>("name"));
// Both fields are optional: an empty request is written as {}.
QV_RECORD(RemoteEnrollRequest, field<&RemoteEnrollRequest::device>("device"),
          field<&RemoteEnrollRequest::session_id>("sessionID"));

}  // namespace quelvarine
