#include "quelvarine/src/gen/api/mcp_status.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(McpStatusConnected);
QV_RECORD(McpStatusDisabled);
QV_RECORD(McpStatusFailed, field<&McpStatusFailed::error>("error"));
QV_RECORD(McpStatusNeedsAuth);
QV_RECORD(McpStatusNeedsApproval);
QV_RECORD(McpStatusNeedsClientRegistration,
          field<&McpStatusNeedsClientRegistration::error>("error"));
QV_RECORD(McpStatusPending, field<&McpStatusPending::attempt>("attempt"));

QV_TAGGED_UNION(McpServerStatus, "status", variant<McpStatusConnected>("connected"),
                variant<McpStatusDisabled>("disabled"), variant<McpStatusFailed>("failed"),
                variant<McpStatusNeedsAuth>("needs_auth"),
                variant<McpStatusNeedsApproval>("needs_approval"),
                variant<McpStatusNeedsClientRegistration>("needs_client_registration"),
                variant<McpStatusPending>("pending"));

QV_DEFINE_CODECS(McpServerStatusMap)

}  // namespace quelvarine
