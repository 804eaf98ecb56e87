// The session calls of the blocking client.
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/session_operations.h"
#include "quelvarine/src/gen/api/query.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/session_request.h"

namespace quelvarine {

BlockingClient BlockingClient::with_directory(std::string_view directory) const {
  return BlockingClient(client_with_directory(client_, directory));
}

std::expected<BlockingClient, ClientError> new_blocking_client(EngineClient client) {
  return BlockingClient(std::move(client));
}

BlockingResult<blocking::Session> decode_blocking_session(
    std::expected<Session, ClientError> outcome) {
  return convert_answer(std::move(outcome), blocking::read_blocking_session_value,
                        blocking::read_blocking_session_text);
}

BlockingResult<std::vector<blocking::Session>> decode_blocking_sessions(
    std::expected<std::vector<Session>, ClientError> outcome) {
  return convert_answer(std::move(outcome), blocking::read_session_list_value,
                        blocking::read_session_list_text);
}

BlockingResult<std::vector<blocking::Session>> BlockingClient::blocking_list_sessions() const {
  return decode_blocking_sessions(session_list(client_, SessionListQuery{}));
}

BlockingResult<std::vector<blocking::Session>> BlockingClient::blocking_search_sessions(
    std::string_view text, std::uint32_t limit) const {
  SessionListQuery query;
  query.search = std::string(text);
  query.limit = static_cast<double>(limit);
  query.include_archived = true;
  query.search_content = true;
  return decode_blocking_sessions(session_list(client_, query));
}

BlockingResult<blocking::Session> BlockingClient::blocking_create_session(
    std::optional<std::string> title) const {
  SessionCreateRequest body;
  body.title = std::move(title);
  return decode_blocking_session(session_create(client_, body));
}

BlockingResult<blocking::Session> BlockingClient::blocking_get_session(
    std::string_view session_id) const {
  return decode_blocking_session(session_get(client_, session_id));
}

BlockingResult<blocking::Session> BlockingClient::blocking_update_session(
    std::string_view session_id, std::string title) const {
  SessionUpdateRequest body;
  body.title = std::move(title);
  return decode_blocking_session(session_update(client_, session_id, body));
}

BlockingResult<blocking::Session> BlockingClient::blocking_set_permission_mode(
    std::string_view session_id, blocking::PermissionMode mode) const {
  // By way of the mode's JSON string, so the engine's open enumeration holds exactly that word.
  SessionUpdateRequest body;
  body.permission_mode =
      TRY(records::read_value<PermissionMode>(blocking::permission_mode_to_value(mode)));
  return decode_blocking_session(session_update(client_, session_id, body));
}

BlockingResult<blocking::Session> BlockingClient::blocking_fork_session(
    std::string_view session_id, std::optional<std::string> message_id) const {
  ForkRequest body;
  body.message_id = std::move(message_id);
  return decode_blocking_session(session_fork(client_, session_id, body));
}

BlockingResult<blocking::Session> BlockingClient::blocking_revert_session(
    std::string_view session_id, std::string message_id,
    std::optional<blocking::RevertMode> mode) const {
  RevertRequest body;
  body.message_id = std::move(message_id);
  if (mode) body.mode = RevertMode(static_cast<RevertModeKnown>(*mode));
  return decode_blocking_session(session_revert(client_, session_id, body));
}

BlockingResult<blocking::Session> BlockingClient::blocking_unrevert_session(
    std::string_view session_id) const {
  return decode_blocking_session(session_unrevert(client_, session_id));
}

BlockingResult<void> BlockingClient::blocking_summarize_session(std::string_view session_id,
                                                                std::string provider_id,
                                                                std::string model_id) const {
  SummarizeRequest body;
  body.provider_id = std::move(provider_id);
  body.model_id = std::move(model_id);
  return accept_any_success(session_summarize(client_, session_id, body));
}

BlockingResult<void> BlockingClient::blocking_delete_session(std::string_view session_id) const {
  return accept_any_success(session_delete(client_, session_id));
}

BlockingResult<void> BlockingClient::blocking_abort_session(std::string_view session_id) const {
  return accept_any_success(session_abort(client_, session_id));
}

}  // namespace quelvarine
