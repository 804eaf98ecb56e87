/*
 * Binds the permission settings to JSON through two unions without a tag and two records. The rule
 * union serves both the named tools and the further ones inside the object record, which is in
 * turn one alternative of the outer union.
 */
#include "quelvarine/src/gen/api/permission_config.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_UNTAGGED_UNION(PermissionRuleConfig);

using P = PermissionConfigObject;
// A key that is not listed here lands in `extra` as a rule. The spellings are mixed and must be
// kept: "doom_loop" has an underscore, "workspaceRoot" does not.
QV_OPEN_RECORD(PermissionConfigObject, extra, field<&P::original_keys>("__originalKeys"),
               field<&P::read>("read"), field<&P::edit>("edit"), field<&P::glob>("glob"),
               field<&P::grep>("grep"), field<&P::list>("list"), field<&P::bash>("bash"),
               field<&P::task>("task"), field<&P::external_directory>("external_directory"),
               field<&P::todowrite>("todowrite"), field<&P::todoread>("todoread"),
               field<&P::question>("question"), field<&P::webfetch>("webfetch"),
               field<&P::websearch>("websearch"), field<&P::codesearch>("codesearch"),
               field<&P::lsp>("lsp"), field<&P::doom_loop>("doom_loop"),
               field<&P::additional_directories>("additionalDirectories"),
               field<&P::workspace_root>("workspaceRoot"));

// A bare action word can only be the second alternative, since the first is an object.
QV_UNTAGGED_UNION(PermissionConfig);

QV_RECORD(
    PermissionsConfig, field<&PermissionsConfig::allow>("allow"),
    field<&PermissionsConfig::deny>("deny"), field<&PermissionsConfig::ask>("ask"),
    field<&PermissionsConfig::default_mode>("defaultMode"),
    field<&PermissionsConfig::disable_bypass_permissions_mode>("disableBypassPermissionsMode"));

}  // namespace quelvarine
