/*
 * Binds the members of PermissionRule to JSON keys spelled just like them.
 */
#include "quelvarine/src/gen/api/permission_rule.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(PermissionRule, field<&PermissionRule::permission>("permission"),
          field<&PermissionRule::pattern>("pattern"), field<&PermissionRule::action>("action"));

}  // namespace quelvarine
