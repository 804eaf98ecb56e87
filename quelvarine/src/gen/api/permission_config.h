#pragma once
// The permission settings of the configuration: `permission` says per tool whether to ask, allow
// or deny (for the tool as a whole or per pattern of its argument), or gives one action for every
// tool; `permissions` holds rule lists and the default mode.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

// One action for every use of the tool, or an action per pattern in the order given.
struct PermissionRuleConfig
    : std::variant<PermissionActionConfig, records::Map<PermissionActionConfig>> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(PermissionRuleConfig);

// Per-tool settings: the tools that take a rule, the tools that take a bare action, and every
// other key as a further tool with its rule.
struct PermissionConfigObject {
  std::optional<std::vector<std::string>> original_keys;
  std::optional<PermissionRuleConfig> read;
  std::optional<PermissionRuleConfig> edit;
  std::optional<PermissionRuleConfig> glob;
  std::optional<PermissionRuleConfig> grep;
  std::optional<PermissionRuleConfig> list;
  std::optional<PermissionRuleConfig> bash;
  std::optional<PermissionRuleConfig> task;
  std::optional<PermissionRuleConfig> external_directory;
  std::optional<PermissionActionConfig> todowrite;
  std::optional<PermissionActionConfig> todoread;
  std::optional<PermissionActionConfig> question;
  std::optional<PermissionActionConfig> webfetch;
  std::optional<PermissionActionConfig> websearch;
  std::optional<PermissionActionConfig> codesearch;
  std::optional<PermissionRuleConfig> lsp;
  std::optional<PermissionActionConfig> doom_loop;
  std::optional<std::vector<std::string>> additional_directories;
  std::optional<std::string> workspace_root;
  records::Map<PermissionRuleConfig> extra;
  friend bool operator==(const PermissionConfigObject&, const PermissionConfigObject&) = default;
};
QV_DECLARE_RECORD(PermissionConfigObject);

struct PermissionConfig : std::variant<PermissionConfigObject, PermissionActionConfig> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(PermissionConfig);

struct PermissionsConfig {
  std::optional<std::vector<std::string>> allow;
  std::optional<std::vector<std::string>> deny;
  std::optional<std::vector<std::string>> ask;
  std::optional<PermissionModeConfig> default_mode;
  std::optional<std::string> disable_bypass_permissions_mode;
  friend bool operator==(const PermissionsConfig&, const PermissionsConfig&) = default;
};
QV_DECLARE_RECORD(PermissionsConfig);

}  // namespace quelvarine
