#pragma once
// The engine client's operations on the engine itself (health, route list) and the requests the
// engine answers with a bare boolean or any JSON value. Each blocks the calling thread until the
// answer is in. A `false` answer is the failure "{METHOD} {path}: the server refused it", so no
// caller takes a declined request for a done one.
#include <expected>
#include <string_view>

#include "json/src/value.h"
#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct EngineClient;
struct GlobalHealthResponse;
struct PermissionReplyRequest;
struct ProviderCredential;
struct QuestionReplyRequest;

// GET /global/health: whether the engine is well and its version; never names the folder.
std::expected<GlobalHealthResponse, ClientError> global_health(const EngineClient& client);
// GET /doc: the engine's route description, any JSON value (a blank body is null).
std::expected<json::Value, ClientError> doc_get(const EngineClient& client);

// POST /session/{sessionID}/task/{taskID}/background: moves a running task to the background;
// the answer is any JSON value, which callers may drop.
std::expected<json::Value, ClientError> session_task_background(const EngineClient& client,
                                                                std::string_view session_id,
                                                                std::string_view task_id);

// POST /question/{requestID}/reply and /reject
std::expected<void, ClientError> question_reply(const EngineClient& client,
                                                std::string_view request_id,
                                                const QuestionReplyRequest& body);
std::expected<void, ClientError> question_reject(const EngineClient& client,
                                                 std::string_view request_id);
// POST /permission/{requestID}/reply
std::expected<void, ClientError> permission_reply(const EngineClient& client,
                                                  std::string_view request_id,
                                                  const PermissionReplyRequest& body);
// PUT /auth/{providerID}: stores a provider's credential with the engine.
std::expected<void, ClientError> auth_set(const EngineClient& client, std::string_view provider_id,
                                          const ProviderCredential& credential);
// POST /mcp/{name}/connect and /disconnect
std::expected<void, ClientError> mcp_connect(const EngineClient& client, std::string_view name);
std::expected<void, ClientError> mcp_disconnect(const EngineClient& client, std::string_view name);

}  // namespace quelvarine
