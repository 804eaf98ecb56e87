#pragma once
// The state of one MCP server as the engine reports it, a union tagged by "status". The states
// without a record of keys read from any object.
#include <string>
#include <variant>

#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

struct McpStatusConnected {
  friend bool operator==(const McpStatusConnected&, const McpStatusConnected&) = default;
};
QV_DECLARE_RECORD(McpStatusConnected);

struct McpStatusDisabled {
  friend bool operator==(const McpStatusDisabled&, const McpStatusDisabled&) = default;
};
QV_DECLARE_RECORD(McpStatusDisabled);

struct McpStatusFailed {
  std::string error;
  friend bool operator==(const McpStatusFailed&, const McpStatusFailed&) = default;
};
QV_DECLARE_RECORD(McpStatusFailed);

struct McpStatusNeedsAuth {
  friend bool operator==(const McpStatusNeedsAuth&, const McpStatusNeedsAuth&) = default;
};
QV_DECLARE_RECORD(McpStatusNeedsAuth);

struct McpStatusNeedsApproval {
  friend bool operator==(const McpStatusNeedsApproval&, const McpStatusNeedsApproval&) = default;
};
QV_DECLARE_RECORD(McpStatusNeedsApproval);

struct McpStatusNeedsClientRegistration {
  std::string error;
  friend bool operator==(const McpStatusNeedsClientRegistration&,
                         const McpStatusNeedsClientRegistration&) = default;
};
QV_DECLARE_RECORD(McpStatusNeedsClientRegistration);

struct McpStatusPending {
  double attempt = 0;
  friend bool operator==(const McpStatusPending&, const McpStatusPending&) = default;
};
QV_DECLARE_RECORD(McpStatusPending);

struct McpServerStatus : std::variant<McpStatusConnected, McpStatusDisabled, McpStatusFailed,
                                      McpStatusNeedsAuth, McpStatusNeedsApproval,
                                      McpStatusNeedsClientRegistration, McpStatusPending, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(McpServerStatus);

// Server name to status, in the order the engine lists them (the answer of the server list and
// the data of the status event); readable without the record machinery in view.
using McpServerStatusMap = records::Map<McpServerStatus>;
QV_DECLARE_CODECS(McpServerStatusMap);

}  // namespace quelvarine
