/*
 * Plain data for an agent and the model it names, compared member by member. A member's type
 * decides its presence: the optional ones may be missing or null, the others must be given.
 */
#pragma once
// An agent the engine can run, with its rules, its model and its options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/permission_rule.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct AgentModel {
  std::string model_id;
  std::string provider_id;
  friend bool operator==(const AgentModel&, const AgentModel&) = default;
};
QV_DECLARE_RECORD(AgentModel);

struct Agent {
  std::string name;
  std::optional<std::string> description;
  AgentConfigMode mode;
  std::optional<bool> native;
  std::optional<bool> hidden;
  std::optional<bool> slim;
  std::optional<double> top_p;
  std::optional<double> temperature;
  std::optional<std::string> color;
  // Must be given even without rules, as an empty list.
  std::vector<PermissionRule> permission;
  // When given, it needs both ids.
  std::optional<AgentModel> model;
  std::optional<std::string> prompt;
  records::Map<json::Value> options;
  std::optional<std::int64_t> steps;
  friend bool operator==(const Agent&, const Agent&) = default;
};
QV_DECLARE_RECORD(Agent);

}  // namespace quelvarine
