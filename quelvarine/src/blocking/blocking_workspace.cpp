// The blocking client's calls on plugins, file search, memory, remote control and worktrees.
#include <fmt/format.h>

#include "json/src/json.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/listing_operations.h"
#include "quelvarine/src/client/workspace_operations.h"
#include "quelvarine/src/gen/api/codec.h"
#include "quelvarine/src/gen/api/memory.h"
#include "quelvarine/src/gen/api/plugin.h"
#include "quelvarine/src/gen/api/query.h"
#include "quelvarine/src/gen/api/remote_bridge.h"
#include "quelvarine/src/gen/api/remote_bridge_device.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/src/gen/api/worktree.h"

namespace quelvarine {
namespace {

// A plugin change counts only when the engine says it did it; an unreadable answer is a failure.
BlockingResult<void> accept_plugin_change(
    std::expected<PluginSetEnabledResponse, ClientError> outcome, std::string_view request) {
  const PluginSetEnabledResponse answer = TRY(std::move(outcome));
  if (!answer.ok)
    return std::unexpected(
        BlockingError::message(fmt::format("{}: the server refused it", request)));
  return {};
}

}  // namespace

BlockingResult<std::vector<std::string>> BlockingClient::blocking_find_files(
    std::string_view directory, std::string_view query, std::uint32_t limit) const {
  const FindFileQuery find{std::string(query), FindFileDirsKnown::False, std::nullopt,
                           std::int64_t{limit}};
  const EngineClient bound =
      directory.empty() ? client_ : client_with_directory(client_, directory);
  return convert_to_record<std::vector<std::string>>(find_file(bound, find));
}

BlockingResult<std::vector<blocking::InstalledPlugin>> BlockingClient::blocking_installed_plugins()
    const {
  return convert_to_record<std::vector<blocking::InstalledPlugin>>(plugin_installed(client_));
}

BlockingResult<void> BlockingClient::blocking_enable_plugin(std::string_view name,
                                                            bool enabled) const {
  return accept_plugin_change(
      plugin_enable(client_, PluginEnableRequest{std::string(name), enabled}),
      "POST /plugin/enable");
}

BlockingResult<void> BlockingClient::blocking_remove_plugin(std::string_view name) const {
  return accept_plugin_change(plugin_remove(client_, PluginRemoveRequest{std::string(name)}),
                              "POST /plugin/remove");
}

BlockingResult<json::Value> BlockingClient::blocking_list_memories() const {
  return response_to_json_value(memory_list(client_));
}

// Hits are kept as the engine wrote them, so the list reads as plain JSON values (codec.h).
BlockingResult<std::vector<json::Value>> BlockingClient::blocking_search_memory(
    std::string_view query, std::int64_t limit) const {
  return convert_to_record<std::vector<json::Value>>(
      memory_search(client_, MemorySearchQuery{std::string(query), limit}));
}

BlockingResult<json::Value> BlockingClient::blocking_forget_memory(std::string_view query,
                                                                   bool dry_run) const {
  return response_to_json_value(
      memory_forget(client_, MemoryForgetRequest{std::string(query), dry_run}));
}

BlockingResult<blocking::RemoteEnrollment> BlockingClient::blocking_enroll_remote(
    std::string_view device_id, std::string_view device_name,
    std::optional<std::string_view> session_id) const {
  RemoteEnrollRequest body{RemoteEnrollDevice{std::string(device_id), std::string(device_name)},
                           std::nullopt};
  if (session_id && !session_id->empty()) body.session_id = std::string(*session_id);
  return convert_to_record<blocking::RemoteEnrollment>(remote_bridge_enroll(client_, body));
}

BlockingResult<std::vector<blocking::RemoteDevice>> BlockingClient::blocking_list_remote_devices()
    const {
  return convert_to_record<std::vector<blocking::RemoteDevice>>(remote_bridge_devices(client_));
}

BlockingResult<void> BlockingClient::blocking_revoke_remote_device(
    std::string_view device_id) const {
  return accept_any_success(remote_bridge_revoke(client_, device_id));
}

BlockingResult<blocking::Worktree> BlockingClient::blocking_create_worktree() const {
  return convert_to_record<blocking::Worktree>(worktree_create(client_, WorktreeCreateRequest{}));
}

}  // namespace quelvarine
