/*
 * Ties PermissionRequest to its JSON keys and finds a key's index in that same record table.
 */
#include "quelvarine/src/blocking/records/permission_request.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD(PermissionRequest, field<&PermissionRequest::id>("id"),
          field<&PermissionRequest::session_id>("sessionID"),
          field<&PermissionRequest::permission>("permission", Presence::Defaulted),
          field<&PermissionRequest::patterns>("patterns", Presence::Defaulted),
          field<&PermissionRequest::metadata>("metadata", Presence::Defaulted),
          field<&PermissionRequest::always>("always", Presence::Defaulted),
          field<&PermissionRequest::tool>("tool"));

// The null pointer only picks the record table by its type and is not read through. A negative
// match becomes 7, one past "tool" at 6.
int permission_request_field_id(std::string_view key) {
  int i = records::match_field(record_table(static_cast<const PermissionRequest*>(nullptr)), key);
  return i < 0 ? 7 : i;
}

}  // namespace quelvarine::blocking
