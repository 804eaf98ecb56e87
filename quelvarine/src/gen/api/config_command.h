#pragma once
// A command the configuration defines: a prompt template with its description, agent, model and
// the tools it may use.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct ConfigCommandValueAllowedTools : std::variant<std::string, std::vector<std::string>> {
  using variant::variant;
};
QV_DECLARE_UNTAGGED_UNION(ConfigCommandValueAllowedTools);

struct ConfigCommandValue {
  std::string template_;
  std::optional<std::string> description;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  std::optional<bool> subtask;
  std::optional<std::string> plugin;
  std::optional<ConfigCommandValueAllowedTools> allowed_tools;
  std::optional<std::string> argument_hint;
  std::optional<std::vector<std::string>> aliases;
  friend bool operator==(const ConfigCommandValue&, const ConfigCommandValue&) = default;
};
QV_DECLARE_RECORD(ConfigCommandValue);

}  // namespace quelvarine
