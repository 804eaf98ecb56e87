#include "quelvarine/src/client/session_operations.h"

#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/query_string.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/gen/api/file_diff.h"
#include "quelvarine/src/gen/api/query.h"
#include "quelvarine/src/gen/api/session.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/src/gen/api/todo.h"

namespace quelvarine {

std::expected<std::vector<Session>, ClientError> session_list(const EngineClient& client,
                                                              const SessionListQuery& query) {
  RequestBuilder request = start_request(client, endpoints::kSessionList);
  set_query(request, query);
  return send_for_record<std::vector<Session>>(client, request);
}

std::expected<Session, ClientError> session_create(const EngineClient& client,
                                                   const SessionCreateRequest& body) {
  return send_for_record<Session>(
      client, with_body(start_request(client, endpoints::kSessionCreate), body));
}

std::expected<Session, ClientError> session_get(const EngineClient& client,
                                                std::string_view session_id) {
  return send_for_record<Session>(client,
                                  start_request(client, endpoints::kSessionGet, {session_id}));
}

std::expected<Session, ClientError> session_update(const EngineClient& client,
                                                   std::string_view session_id,
                                                   const SessionUpdateRequest& body) {
  return send_for_record<Session>(
      client, with_body(start_request(client, endpoints::kSessionUpdate, {session_id}), body));
}

std::expected<void, ClientError> session_delete(const EngineClient& client,
                                                std::string_view session_id) {
  return send_accepted(client, start_request(client, endpoints::kSessionDelete, {session_id}));
}

std::expected<Session, ClientError> session_fork(const EngineClient& client,
                                                 std::string_view session_id,
                                                 const ForkRequest& body) {
  return send_for_record<Session>(
      client, with_body(start_request(client, endpoints::kSessionFork, {session_id}), body));
}

std::expected<Session, ClientError> session_revert(const EngineClient& client,
                                                   std::string_view session_id,
                                                   const RevertRequest& body) {
  return send_for_record<Session>(
      client, with_body(start_request(client, endpoints::kSessionRevert, {session_id}), body));
}

std::expected<Session, ClientError> session_unrevert(const EngineClient& client,
                                                     std::string_view session_id) {
  return send_for_record<Session>(client,
                                  start_request(client, endpoints::kSessionUnrevert, {session_id}));
}

std::expected<void, ClientError> session_summarize(const EngineClient& client,
                                                   std::string_view session_id,
                                                   const SummarizeRequest& body) {
  return send_accepted(
      client, with_body(start_request(client, endpoints::kSessionSummarize, {session_id}), body));
}

std::expected<void, ClientError> session_abort(const EngineClient& client,
                                               std::string_view session_id) {
  return send_accepted(client, start_request(client, endpoints::kSessionAbort, {session_id}));
}

std::expected<std::vector<Todo>, ClientError> session_todo(const EngineClient& client,
                                                           std::string_view session_id) {
  return send_for_record<std::vector<Todo>>(
      client, start_request(client, endpoints::kSessionTodo, {session_id}));
}

std::expected<std::vector<FileDiff>, ClientError> session_diff(const EngineClient& client,
                                                               std::string_view session_id,
                                                               const SessionDiffQuery& query) {
  RequestBuilder request = start_request(client, endpoints::kSessionDiff, {session_id});
  set_query(request, query);
  return send_for_record<std::vector<FileDiff>>(client, request);
}

}  // namespace quelvarine
