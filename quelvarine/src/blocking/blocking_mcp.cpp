// The MCP servers' states as the blocking client hands them on.
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/listing_operations.h"
#include "quelvarine/src/gen/api/mcp_status.h"

namespace quelvarine {

BlockingResult<blocking::McpStatusMap> BlockingClient::blocking_mcp_status() const {
  return convert_answer(
      mcp_status(client_),
      [](json::Value v) { return blocking::read_mcp_status_map_value(std::move(v)); },
      [](std::string_view text) { return blocking::read_mcp_status_text(text); });
}

}  // namespace quelvarine
