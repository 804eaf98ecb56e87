#pragma once
// A pending permission request of the engine, and the tool call that raised it (shared with
// question requests).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct PermissionRequestTool {
  std::string message_id;
  std::string call_id;
  friend bool operator==(const PermissionRequestTool&, const PermissionRequestTool&) = default;
};
QV_DECLARE_RECORD(PermissionRequestTool);

struct PermissionRequest {
  std::string id;
  std::string session_id;
  std::string permission;
  std::vector<std::string> patterns;
  // Shown and handed back as the engine sent it, in its order.
  records::Map<json::Value> metadata;
  std::vector<std::string> always;
  std::optional<PermissionRequestTool> tool;
  friend bool operator==(const PermissionRequest&, const PermissionRequest&) = default;
};
QV_DECLARE_RECORD(PermissionRequest);

// The field a key of a PermissionRequest object names (0 to 6), or -1 for a key it ignores.
int match_permission_request_field_name(std::string_view key);

}  // namespace quelvarine
