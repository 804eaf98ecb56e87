#pragma once
// The settings of the engine's agents: one AgentConfig per agent, under `agent` by agent name and
// under `mode` by mode name. A few names have fields of their own; every other name is kept in
// `extra`, and so is every key of an agent's settings outside its table.
#include <cstdint>
#include <optional>
#include <string>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/enums.h"
#include "quelvarine/src/gen/api/permission_config.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct AgentConfig {
  std::optional<std::string> model;
  std::optional<double> temperature;
  std::optional<double> top_p;
  std::optional<std::string> prompt;
  std::optional<records::Map<bool>> tools;
  std::optional<bool> disable;
  std::optional<std::string> description;
  std::optional<AgentConfigMode> mode;
  std::optional<bool> hidden;
  std::optional<bool> slim;
  std::optional<records::Map<json::Value>> options;
  std::optional<std::string> color;
  std::optional<std::int64_t> steps;
  std::optional<std::int64_t> max_steps;
  std::optional<PermissionConfig> permission;
  records::Map<json::Value> extra;
  friend bool operator==(const AgentConfig&, const AgentConfig&) = default;
};
QV_DECLARE_RECORD(AgentConfig);

struct ConfigMode {
  std::optional<AgentConfig> build;
  std::optional<AgentConfig> plan;
  records::Map<AgentConfig> extra;
  friend bool operator==(const ConfigMode&, const ConfigMode&) = default;
};
QV_DECLARE_RECORD(ConfigMode);

struct ConfigAgent {
  std::optional<AgentConfig> plan;
  std::optional<AgentConfig> build;
  std::optional<AgentConfig> general;
  std::optional<AgentConfig> explore;
  std::optional<AgentConfig> title;
  std::optional<AgentConfig> summary;
  std::optional<AgentConfig> compaction;
  records::Map<AgentConfig> extra;
  friend bool operator==(const ConfigAgent&, const ConfigAgent&) = default;
};
QV_DECLARE_RECORD(ConfigAgent);

}  // namespace quelvarine
