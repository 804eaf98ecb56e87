#pragma once
// A slash command the engine offers. Its `model` is a plain "provider/model" text.
#include <optional>
#include <string>
#include <vector>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct Command {
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  std::optional<bool> mcp;
  std::optional<bool> skill;
  std::optional<std::string> plugin;
  std::optional<std::vector<std::string>> allowed_tools;
  std::optional<std::string> argument_hint;
  std::optional<std::vector<std::string>> aliases;
  std::optional<bool> subtask;
  std::vector<std::string> hints;
  std::optional<std::string> template_;
  friend bool operator==(const Command&, const Command&) = default;
};
QV_DECLARE_RECORD(Command);

}  // namespace quelvarine
