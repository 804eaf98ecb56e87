#pragma once
// The state of one MCP server as the application shows it, and the servers' states by name. A
// status this client cannot take apart is kept whole as Other, so one broken server never hides
// the others.
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/src/error.h"
#include "json/src/value.h"

namespace quelvarine::blocking {

namespace mcp {
struct Connected {
  friend bool operator==(const Connected&, const Connected&) = default;
};
struct Disabled {
  friend bool operator==(const Disabled&, const Disabled&) = default;
};
struct Failed {
  std::string error;
  friend bool operator==(const Failed&, const Failed&) = default;
};
struct NeedsAuth {
  friend bool operator==(const NeedsAuth&, const NeedsAuth&) = default;
};
struct NeedsApproval {
  friend bool operator==(const NeedsApproval&, const NeedsApproval&) = default;
};
struct NeedsClientRegistration {
  std::string error;
  friend bool operator==(const NeedsClientRegistration&, const NeedsClientRegistration&) = default;
};
struct Pending {
  friend bool operator==(const Pending&, const Pending&) = default;
};
// A status word this client does not know, or a status it cannot read: its tag text when it had
// one, and the status as the engine sent it.
struct Other {
  std::optional<std::string> tag;
  json::Value raw;
  friend bool operator==(const Other&, const Other&) = default;
};
}  // namespace mcp

// The variants in the order the application maps to its status words.
struct McpStatus
    : std::variant<mcp::Connected, mcp::Disabled, mcp::Failed, mcp::NeedsAuth, mcp::NeedsApproval,
                   mcp::NeedsClientRegistration, mcp::Pending, mcp::Other> {
  using variant::variant;
};

// Server name to status, names compared byte by byte.
using McpStatusMap = std::map<std::string, McpStatus>;

// The variant's position for a "status" word (exact match); 7 (Other) for any other text.
std::size_t mcp_status_tag_id(std::string_view tag);

// One status: an object tagged by "status", or an array whose first element is the tag.
McpStatus read_mcp_status_value(json::Value value);
// The engine's answer as a value (value road) or as its body text (text road); only an answer
// that is not an object, or a text that is not JSON, fails. A name given twice keeps its last
// status.
std::expected<McpStatusMap, json::Error> read_mcp_status_map_value(json::Value value);
std::expected<McpStatusMap, json::Error> read_mcp_status_text(std::string_view text);

}  // namespace quelvarine::blocking
