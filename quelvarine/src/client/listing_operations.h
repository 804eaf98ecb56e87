#pragma once
// The engine client's operations that read what is waiting or known in the project folder: the
// open questions and permission requests, the MCP servers and the paired remote devices. None
// takes a query or a body; each blocks the calling thread until the answer is in.
#include <expected>
#include <vector>

#include "quelvarine/src/client/client_error.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

struct EngineClient;
struct McpServerStatus;
struct PermissionRequest;
struct QuestionRequest;
struct RemoteBridgeDevice;

// GET /question
std::expected<std::vector<QuestionRequest>, ClientError> question_list(const EngineClient& client);
// GET /permission
std::expected<std::vector<PermissionRequest>, ClientError> permission_list(
    const EngineClient& client);
// GET /mcp: server name to status, in the order the engine lists them.
std::expected<records::Map<McpServerStatus>, ClientError> mcp_status(const EngineClient& client);
// GET /remote-bridge/devices
std::expected<std::vector<RemoteBridgeDevice>, ClientError> remote_bridge_devices(
    const EngineClient& client);

}  // namespace quelvarine
