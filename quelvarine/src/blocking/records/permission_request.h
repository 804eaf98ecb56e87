#pragma once
// A permission the agent asks the person for.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

struct PermissionRequest {
  std::string id;
  std::string session_id;
  std::string permission;
  std::vector<std::string> patterns;
  records::Map<json::Value> metadata;
  std::vector<std::string> always;
  std::optional<json::Value> tool;
  friend bool operator==(const PermissionRequest&, const PermissionRequest&) = default;
};
QV_DECLARE_RECORD(PermissionRequest);

// The field index of a permission request key (0 to 6), 7 for a key the readers skip.
int permission_request_field_id(std::string_view key);

}  // namespace quelvarine::blocking
