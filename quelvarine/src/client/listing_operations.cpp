/*
 * Each call pairs an endpoint constant with the record type of its answer: start_request builds
 * the request, and send_for_record sends it and reads the whole body as that type. The header only
 * forward-declares the records, so the generated headers are included here to make them complete.
 */
#include "quelvarine/src/client/listing_operations.h"

#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/gen/api/mcp_status.h"
#include "quelvarine/src/gen/api/permission_request.h"
#include "quelvarine/src/gen/api/question.h"
#include "quelvarine/src/gen/api/remote_bridge_device.h"

namespace quelvarine {

std::expected<std::vector<QuestionRequest>, ClientError> question_list(const EngineClient& client) {
  return send_for_record<std::vector<QuestionRequest>>(
      client, start_request(client, endpoints::kQuestionList));
}

std::expected<std::vector<PermissionRequest>, ClientError> permission_list(
    const EngineClient& client) {
  return send_for_record<std::vector<PermissionRequest>>(
      client, start_request(client, endpoints::kPermissionList));
}

std::expected<records::Map<McpServerStatus>, ClientError> mcp_status(const EngineClient& client) {
  // The answer is an object keyed by server name, so it is read as McpServerStatusMap and not as a
  // list like the others.
  return send_for_record<McpServerStatusMap>(client, start_request(client, endpoints::kMcpStatus));
}

std::expected<std::vector<RemoteBridgeDevice>, ClientError> remote_bridge_devices(
    const EngineClient& client) {
  return send_for_record<std::vector<RemoteBridgeDevice>>(
      client, start_request(client, endpoints::kRemoteBridgeDevices));
}

}  // namespace quelvarine
