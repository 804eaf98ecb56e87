/*
 * Binds a permission request and its tool reference to JSON, and offers a key lookup on the
 * request's table.
 */
#include "quelvarine/src/gen/api/permission_request.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(PermissionRequestTool, field<&PermissionRequestTool::message_id>("messageID"),
          field<&PermissionRequestTool::call_id>("callID"));

// The order here sets the numbers the lookup below returns: "id" is 0, "patterns" 3, "tool" 6.
QV_RECORD(PermissionRequest, field<&PermissionRequest::id>("id"),
          field<&PermissionRequest::session_id>("sessionID"),
          field<&PermissionRequest::permission>("permission"),
          field<&PermissionRequest::patterns>("patterns"),
          field<&PermissionRequest::metadata>("metadata"),
          field<&PermissionRequest::always>("always"), field<&PermissionRequest::tool>("tool"));

int match_permission_request_field_name(std::string_view key) {
  // The typed null pointer selects PermissionRequest's table without needing an object.
  return records::match_field(record_table(static_cast<const PermissionRequest*>(nullptr)), key);
}

}  // namespace quelvarine
