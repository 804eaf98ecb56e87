#pragma once
// Parts that name another agent: a reference to an agent, and a subtask handed to one.
#include <cstdint>
#include <optional>
#include <string>

#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

// The same fields as a file source's text, and a record of its own.
struct AgentPartSource {
  std::string value;
  std::int64_t start = 0;
  std::int64_t end = 0;
  friend bool operator==(const AgentPartSource&, const AgentPartSource&) = default;
};
QV_DECLARE_RECORD(AgentPartSource);

struct AgentPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string name;
  std::optional<AgentPartSource> source;
  friend bool operator==(const AgentPart&, const AgentPart&) = default;
};
QV_DECLARE_RECORD(AgentPart);

struct SubtaskPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string prompt;
  std::string description;
  std::string agent;
  std::optional<std::string> command;
  friend bool operator==(const SubtaskPart&, const SubtaskPart&) = default;
};
QV_DECLARE_RECORD(SubtaskPart);

}  // namespace quelvarine
