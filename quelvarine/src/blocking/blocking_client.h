#pragma once
// The synchronous front of the engine client for worker threads. Each call runs its request on
// the calling thread and waits for the answer; copies are cheap and share the one HTTP client,
// so every worker takes its own copy and no lock is needed.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/src/value.h"
#include "quelvarine/src/blocking/blocking_error.h"
#include "quelvarine/src/blocking/records/agent.h"
#include "quelvarine/src/blocking/records/attachment.h"
#include "quelvarine/src/blocking/records/file_diff.h"
#include "quelvarine/src/blocking/records/installed_plugin.h"
#include "quelvarine/src/blocking/records/mcp_status.h"
#include "quelvarine/src/blocking/records/permission_request.h"
#include "quelvarine/src/blocking/records/provider.h"
#include "quelvarine/src/blocking/records/provider_entry.h"
#include "quelvarine/src/blocking/records/question.h"
#include "quelvarine/src/blocking/records/remote.h"
#include "quelvarine/src/blocking/records/session.h"
#include "quelvarine/src/blocking/records/todo.h"
#include "quelvarine/src/client/engine_client.h"

namespace quelvarine {

struct Session;

namespace blocking {

enum class PermissionReply : std::uint8_t { Once, Always, Reject };

// How a rewind treats the conversation and the files; sent as "both", "conversation", "files".
enum class RevertMode : std::uint8_t { Both, Conversation, Files };

struct PromptOptions {
  std::vector<std::pair<std::string, bool>> tools;  // a name given again keeps its first place
  std::optional<std::string> system;
};

}  // namespace blocking

class BlockingClient {
 public:
  explicit BlockingClient(EngineClient client) : client_(std::move(client)) {}

  const EngineClient& client() const { return client_; }
  // A copy bound to another project folder (unbound when empty), over the same connections.
  BlockingClient with_directory(std::string_view directory) const;

  // ---- the engine and what it offers ----
  // The health answer as the JSON object {healthy, version}; any other JSON the engine answers
  // is handed on as it came.
  BlockingResult<json::Value> blocking_global_health() const;
  // Whether the engine's route description lists `route`, a template written exactly as the
  // engine writes it ("/session/{sessionID}/task/{taskID}/background").
  BlockingResult<bool> blocking_server_has_route(std::string_view route) const;
  // The engine's configuration as a JSON object of the keys it declares, numbers normalised. A
  // configuration the typed reader refuses is still handed on whole, as the engine wrote it.
  BlockingResult<json::Value> blocking_get_config() const;
  // The configuration's top-level `model` when it is a string of at least one character, as it
  // came (a string of spaces counts); absent otherwise.
  BlockingResult<std::optional<std::string>> blocking_configured_model() const;
  // The providers the configuration enables, with the default model of each.
  BlockingResult<blocking::ProviderList> blocking_config_providers() const;
  // Every provider the engine knows, marked connected or not.
  BlockingResult<std::vector<blocking::ProviderEntry>> blocking_list_providers() const;
  BlockingResult<std::vector<blocking::Agent>> blocking_list_agents() const;
  // The commands of `directory` when one is given and not empty, else of the client's folder.
  BlockingResult<std::vector<blocking::CommandInfo>> blocking_list_commands(
      std::optional<std::string_view> directory = std::nullopt) const;

  // ---- sessions ----
  BlockingResult<std::vector<blocking::Session>> blocking_list_sessions() const;
  // Past sessions whose title or content holds `text`, archived ones included.
  BlockingResult<std::vector<blocking::Session>> blocking_search_sessions(
      std::string_view text, std::uint32_t limit) const;
  BlockingResult<blocking::Session> blocking_create_session(std::optional<std::string> title) const;
  BlockingResult<blocking::Session> blocking_get_session(std::string_view session_id) const;
  BlockingResult<blocking::Session> blocking_update_session(std::string_view session_id,
                                                            std::string title) const;
  BlockingResult<blocking::Session> blocking_set_permission_mode(
      std::string_view session_id, blocking::PermissionMode mode) const;
  BlockingResult<blocking::Session> blocking_fork_session(
      std::string_view session_id, std::optional<std::string> message_id) const;
  BlockingResult<blocking::Session> blocking_revert_session(
      std::string_view session_id, std::string message_id,
      std::optional<blocking::RevertMode> mode) const;
  BlockingResult<blocking::Session> blocking_unrevert_session(std::string_view session_id) const;
  BlockingResult<void> blocking_summarize_session(std::string_view session_id,
                                                  std::string provider_id,
                                                  std::string model_id) const;
  // A `false` from the engine is the failure "DELETE /session/{id}: the server refused it", so
  // the caller keeps the session's worktree.
  BlockingResult<void> blocking_delete_session(std::string_view session_id) const;
  // A `false` is "POST /session/{id}/abort: the server refused it".
  BlockingResult<void> blocking_abort_session(std::string_view session_id) const;

  // ---- prompts, commands and content ----
  // A text part first when there is text or no attachment, then one file part per attachment.
  BlockingResult<void> blocking_prompt_async(
      std::string_view session_id, std::string_view text,
      const std::vector<blocking::FileAttachment>& attachments,
      const std::optional<blocking::ModelRef>& model, std::optional<std::string> agent,
      const blocking::PromptOptions& options = {}) const;
  // Every leading "/" of `command` is dropped; `model` is "provider/model".
  BlockingResult<void> blocking_session_command(std::string_view session_id,
                                                std::string_view command, std::string arguments,
                                                std::optional<std::string> model,
                                                std::optional<std::string> agent) const;
  // The messages as a JSON array of {info, parts}, numbers normalised; `limit` bounds the count.
  BlockingResult<json::Value> blocking_session_messages(
      std::string_view session_id, std::optional<double> limit = std::nullopt) const;
  // The same messages handed to `each` one at a time, each {info, parts} as the list above holds
  // it, so that a long session is never held whole as JSON; `each_list_element` says how (index 0
  // starts the list, again when it is read another way). Whether the answer was a list.
  BlockingResult<bool> blocking_each_session_message(
      std::string_view session_id, std::optional<double> limit,
      const std::function<void(json::Value, std::size_t)>& each) const;
  BlockingResult<std::vector<blocking::Todo>> blocking_session_todos(
      std::string_view session_id) const;
  // The changes of the whole session.
  BlockingResult<std::vector<blocking::FileDiff>> blocking_session_diff(
      std::string_view session_id) const;
  // The text of a background task's output (its last 65536 bytes at most); "" when there is none.
  BlockingResult<std::string> blocking_task_output(std::string_view session_id,
                                                   std::string_view task_id) const;
  BlockingResult<void> blocking_background_task(std::string_view session_id,
                                                std::string_view task_id) const;

  // ---- questions, permissions, MCP ----
  BlockingResult<std::vector<blocking::QuestionRequest>> blocking_list_questions() const;
  // One list of chosen labels per question, in order. A `false` is a failure.
  BlockingResult<void> blocking_reply_question(std::string_view request_id,
                                               std::vector<std::vector<std::string>> answers) const;
  BlockingResult<void> blocking_reject_question(std::string_view request_id) const;
  BlockingResult<std::vector<blocking::PermissionRequest>> blocking_list_permissions() const;
  // A message of only white space is left out; any other is sent as given.
  BlockingResult<void> blocking_reply_permission(std::string_view request_id,
                                                 blocking::PermissionReply reply,
                                                 std::optional<std::string> message) const;
  // Stores an API key for the provider ({"type":"api","key":key}, the key as given). A `false` is
  // "PUT /auth/{provider}: the server refused it".
  BlockingResult<void> blocking_set_auth(std::string_view provider_id, std::string key) const;
  // A `false` is "POST /mcp/{name}/connect: the server refused it" (and likewise for disconnect).
  BlockingResult<void> blocking_mcp_connect(std::string_view name) const;
  BlockingResult<void> blocking_mcp_disconnect(std::string_view name) const;
  // Each MCP server's state by name; a status that cannot be read is kept as Other.
  BlockingResult<blocking::McpStatusMap> blocking_mcp_status() const;

  // ---- plugins, files, memory, remote control, worktrees ----
  // Files of `directory` (the client's own folder when empty) whose path holds `query`, never
  // folders, at most `limit` of them.
  BlockingResult<std::vector<std::string>> blocking_find_files(std::string_view directory,
                                                               std::string_view query,
                                                               std::uint32_t limit) const;
  BlockingResult<std::vector<blocking::InstalledPlugin>> blocking_installed_plugins() const;
  // A refusal is "POST /plugin/enable: the server refused it" (and likewise for removal).
  BlockingResult<void> blocking_enable_plugin(std::string_view name, bool enabled) const;
  BlockingResult<void> blocking_remove_plugin(std::string_view name) const;
  // The memory overview as a JSON object, numbers normalised.
  BlockingResult<json::Value> blocking_list_memories() const;
  // One JSON value per hit, in the engine's order.
  BlockingResult<std::vector<json::Value>> blocking_search_memory(std::string_view query,
                                                                  std::int64_t limit) const;
  // What was forgotten, or with `dry_run` what would be: {query, dryRun, memories}.
  BlockingResult<json::Value> blocking_forget_memory(std::string_view query, bool dry_run) const;
  // Asks for a pairing offer for this device; an empty session id counts as none.
  BlockingResult<blocking::RemoteEnrollment> blocking_enroll_remote(
      std::string_view device_id, std::string_view device_name,
      std::optional<std::string_view> session_id) const;
  BlockingResult<std::vector<blocking::RemoteDevice>> blocking_list_remote_devices() const;
  BlockingResult<void> blocking_revoke_remote_device(std::string_view device_id) const;
  BlockingResult<blocking::Worktree> blocking_create_worktree() const;

 private:
  EngineClient client_;
};

// Never fails here: the calls need no runtime of their own. The result type stays for callers
// written against a start that can fail.
std::expected<BlockingClient, ClientError> new_blocking_client(EngineClient client);

// Runs one engine client operation on the calling thread and hands back its outcome unchanged,
// for the few requests callers make without a blocking call of their own.
template <class Operation>
auto run_blocking(const BlockingClient& client, Operation&& operation) {
  return std::forward<Operation>(operation)(client.client());
}

// An engine session answer as the application's session: the value road with numbers
// normalised, the body text on the fallback.
BlockingResult<blocking::Session> decode_blocking_session(
    std::expected<Session, ClientError> outcome);
BlockingResult<std::vector<blocking::Session>> decode_blocking_sessions(
    std::expected<std::vector<Session>, ClientError> outcome);

}  // namespace quelvarine
