#pragma once
// What the agent and command pickers show of an engine agent and command; every other key of the
// engine's records is skipped.
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine::blocking {

struct Agent {
  std::string name;
  std::optional<std::string> description;
  // The mode word as the engine sent it, "" when it sent none.
  std::string mode;
  bool hidden = false;
  friend bool operator==(const Agent&, const Agent&) = default;
};
QV_DECLARE_RECORD(Agent);

struct CommandInfo {
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> argument_hint;
  bool skill = false;
  std::optional<std::string> plugin;
  friend bool operator==(const CommandInfo&, const CommandInfo&) = default;
};
QV_DECLARE_RECORD(CommandInfo);

}  // namespace quelvarine::blocking
