#pragma once
// One permission rule of a session or an agent.
#include <string>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct PermissionRule {
  std::string permission;
  std::string pattern;
  PermissionAction action;
  friend bool operator==(const PermissionRule&, const PermissionRule&) = default;
};
QV_DECLARE_RECORD(PermissionRule);

}  // namespace quelvarine
