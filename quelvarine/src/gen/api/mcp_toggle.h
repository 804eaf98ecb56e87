#pragma once
// An MCP entry of the configuration that only switches a server on or off.
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct McpToggle {
  bool enabled = false;
  friend bool operator==(const McpToggle&, const McpToggle&) = default;
};
QV_DECLARE_RECORD(McpToggle);

}  // namespace quelvarine
