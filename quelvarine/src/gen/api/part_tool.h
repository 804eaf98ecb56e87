#pragma once
// A tool call as a message part, with its state.
#include <optional>
#include <string>

#include "json/src/value.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/tool_state.h"

namespace quelvarine {

struct ToolPart {
  std::string id;
  std::string session_id;
  std::string message_id;
  std::string call_id;
  std::string tool;
  // Any value under "state", null included, reads; only a missing key fails the part.
  ToolState state;
  std::optional<records::Map<json::Value>> metadata;
  friend bool operator==(const ToolPart&, const ToolPart&) = default;
};
QV_DECLARE_RECORD(ToolPart);

}  // namespace quelvarine
