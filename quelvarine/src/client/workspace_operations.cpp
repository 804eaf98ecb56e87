#include "quelvarine/src/client/workspace_operations.h"

#include "base/src/try.h"

#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/query_string.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/memory.h"
#include "quelvarine/src/gen/api/plugin.h"
#include "quelvarine/src/gen/api/query.h"
#include "quelvarine/src/gen/api/remote_bridge.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/src/gen/api/worktree.h"

namespace quelvarine {

std::expected<std::vector<InstalledPlugin>, ClientError> plugin_installed(
    const EngineClient& client) {
  return send_for_record<std::vector<InstalledPlugin>>(
      client, start_request(client, endpoints::kPluginInstalled));
}

std::expected<PluginSetEnabledResponse, ClientError> plugin_enable(
    const EngineClient& client, const PluginEnableRequest& body) {
  return send_for_record<PluginSetEnabledResponse>(
      client, with_body(start_request(client, endpoints::kPluginEnable), body));
}

std::expected<PluginSetEnabledResponse, ClientError> plugin_remove(
    const EngineClient& client, const PluginRemoveRequest& body) {
  return send_for_record<PluginSetEnabledResponse>(
      client, with_body(start_request(client, endpoints::kPluginRemove), body));
}

std::expected<std::vector<std::string>, ClientError> find_file(const EngineClient& client,
                                                               const FindFileQuery& query) {
  RequestBuilder request = start_request(client, endpoints::kFindFile);
  set_query(request, query);
  return send_for_record<std::vector<std::string>>(client, request);
}

std::expected<MemoryOverview, ClientError> memory_list(const EngineClient& client) {
  return send_for_record<MemoryOverview>(client, start_request(client, endpoints::kMemoryList));
}

std::expected<std::vector<MemoryHit>, ClientError> memory_search(const EngineClient& client,
                                                                 const MemorySearchQuery& query) {
  RequestBuilder request = start_request(client, endpoints::kMemorySearch);
  set_query(request, query);
  return send_for_record<std::vector<MemoryHit>>(client, request);
}

std::expected<MemoryForgetResult, ClientError> memory_forget(const EngineClient& client,
                                                             const MemoryForgetRequest& body) {
  return send_for_record<MemoryForgetResult>(
      client, with_body(start_request(client, endpoints::kMemoryForget), body));
}

std::expected<RemoteBridgeEnrollment, ClientError> remote_bridge_enroll(
    const EngineClient& client, const RemoteEnrollRequest& body) {
  return send_for_record<RemoteBridgeEnrollment>(
      client, with_body(start_request(client, endpoints::kRemoteBridgeEnroll), body));
}

std::expected<void, ClientError> remote_bridge_revoke(const EngineClient& client,
                                                      std::string_view device_id) {
  const RequestBuilder request = start_request(client, endpoints::kRemoteBridgeRevoke, {device_id});
  const RemoteBridgeRevokeResponse answer =
      TRY(send_for_record<RemoteBridgeRevokeResponse>(client, request));
  // The device stays paired when the engine did not revoke it; saying otherwise would show it gone.
  if (!answer.revoked) return std::unexpected(refused_error(request));
  return {};
}

std::expected<Worktree, ClientError> worktree_create(const EngineClient& client,
                                                     const WorktreeCreateRequest& body) {
  return send_for_record<Worktree>(
      client, with_body(start_request(client, endpoints::kWorktreeCreate), body));
}

}  // namespace quelvarine
