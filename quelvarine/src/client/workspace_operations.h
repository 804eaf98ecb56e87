#pragma once
// The engine client's operations on plugins, file search, memory, the remote bridge and
// worktrees. Each blocks the calling thread until the answer is in. A revocation the engine
// answers with `revoked` false is the failure "{METHOD} {path}: the server refused it".
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct EngineClient;
struct FindFileQuery;
struct InstalledPlugin;
struct MemoryForgetRequest;
struct MemoryForgetResult;
struct MemoryHit;
struct MemoryOverview;
struct MemorySearchQuery;
struct PluginEnableRequest;
struct PluginRemoveRequest;
struct PluginSetEnabledResponse;
struct RemoteBridgeEnrollment;
struct RemoteEnrollRequest;
struct Worktree;
struct WorktreeCreateRequest;

// GET /plugin/installed
std::expected<std::vector<InstalledPlugin>, ClientError> plugin_installed(
    const EngineClient& client);
// POST /plugin/enable and /plugin/remove: the answer's `ok` tells whether the engine did it.
std::expected<PluginSetEnabledResponse, ClientError> plugin_enable(const EngineClient& client,
                                                                   const PluginEnableRequest& body);
std::expected<PluginSetEnabledResponse, ClientError> plugin_remove(const EngineClient& client,
                                                                   const PluginRemoveRequest& body);
// GET /find/file: the paths found.
std::expected<std::vector<std::string>, ClientError> find_file(const EngineClient& client,
                                                               const FindFileQuery& query);

// GET /memory, GET /memory/search, POST /memory/forget
std::expected<MemoryOverview, ClientError> memory_list(const EngineClient& client);
std::expected<std::vector<MemoryHit>, ClientError> memory_search(const EngineClient& client,
                                                                 const MemorySearchQuery& query);
std::expected<MemoryForgetResult, ClientError> memory_forget(const EngineClient& client,
                                                             const MemoryForgetRequest& body);

// POST /remote-bridge/enroll: a pairing offer.
std::expected<RemoteBridgeEnrollment, ClientError> remote_bridge_enroll(
    const EngineClient& client, const RemoteEnrollRequest& body);
// POST /remote-bridge/devices/{deviceID}/revoke
std::expected<void, ClientError> remote_bridge_revoke(const EngineClient& client,
                                                      std::string_view device_id);
// POST /experimental/worktree
std::expected<Worktree, ClientError> worktree_create(const EngineClient& client,
                                                     const WorktreeCreateRequest& body);

}  // namespace quelvarine
