#include "quelvarine/src/gen/api/mcp_toggle.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(McpToggle, field<&McpToggle::enabled>("enabled"));

}  // namespace quelvarine
