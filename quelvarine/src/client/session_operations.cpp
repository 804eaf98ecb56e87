#include "quelvarine/src/client/session_operations.h"

#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/todo.h"

namespace quelvarine {

std::expected<Session, ClientError> session_get(const EngineClient& client, std::string_view session_id) {
  return send_for_record<Session>(client, start_request(client, endpoints::kSessionGet, {session_id}));
}

std::expected<Session, ClientError> session_unrevert(const EngineClient& client, std::string_view session_id) {
  return send_for_record<Session>(client, start_request(client, endpoints::kSessionUnrevert, {session_id}));
}
std::expected<std::vector<Todo>, ClientError> session_todo(const EngineClient& client, std::string_view session_id) {
  return send_for_record<std::vector<Todo>>(client, start_request(client, endpoints::kSessionTodo, {session_id}));
}

std::expected<std::vector<FileDiff>, ClientError> session_diff(const EngineClient& client, std::string_view session_id,
                                                               std::optional<std::string_view> message_id) {
  RequestBuilder request = start_request(client, endpoints::kSessionDiff, {session_id});
  if (message_id) request.query("messageID", *message_id);
  return send_for_record<std::vector<FileDiff>>(client, request);
}

}  // namespace quelvarine
