/*
 * Each operation starts a request from its endpoint constant, adds a body where it has one, and
 * picks the sender that fits the answer. send_for_record reads a typed record, send_and_decode
 * with read_json_value_answer takes any JSON, and send_accepted reduces the answer to success or
 * failure. A fault met while building stays inside the request, so nothing here checks for one
 * before sending.
 */
#include "quelvarine/src/client/operations.h"

#include "quelvarine/src/client/answer_readers.h"
#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/client/send.h"
#include "quelvarine/src/gen/api/health.h"
#include "quelvarine/src/gen/api/provider_credential.h"
#include "quelvarine/src/gen/api/session_request.h"

namespace quelvarine {

std::expected<GlobalHealthResponse, ClientError> global_health(const EngineClient& client) {
  return send_for_record<GlobalHealthResponse>(client,
                                               start_request(client, endpoints::kGlobalHealth));
}

std::expected<json::Value, ClientError> doc_get(const EngineClient& client) {
  return send_and_decode(client, start_request(client, endpoints::kDoc), read_json_value_answer);
}

std::expected<json::Value, ClientError> session_task_background(const EngineClient& client,
                                                                std::string_view session_id,
                                                                std::string_view task_id) {
  // The ids fill the path by position, and both are string views, so swapped ids would still
  // compile. Session "s1" and task "t2" must give /session/s1/task/t2/background.
  return send_and_decode(
      client, start_request(client, endpoints::kSessionTaskBackground, {session_id, task_id}),
      read_json_value_answer);
}

std::expected<void, ClientError> question_reply(const EngineClient& client,
                                                std::string_view request_id,
                                                const QuestionReplyRequest& body) {
  // with_body takes the builder by value and hands it on with the body set; a fault already
  // recorded for request_id goes along with it and is reported on sending.
  return send_accepted(
      client, with_body(start_request(client, endpoints::kQuestionReply, {request_id}), body));
}

std::expected<void, ClientError> permission_reply(const EngineClient& client,
                                                  std::string_view request_id,
                                                  const PermissionReplyRequest& body) {
  return send_accepted(
      client, with_body(start_request(client, endpoints::kPermissionReply, {request_id}), body));
}

std::expected<void, ClientError> question_reject(const EngineClient& client,
                                                 std::string_view request_id) {
  // json_body is not called, so the request's body stays an empty optional, which is not the same
  // as an empty text.
  return send_accepted(client, start_request(client, endpoints::kQuestionReject, {request_id}));
}

std::expected<void, ClientError> auth_set(const EngineClient& client, std::string_view provider_id,
                                          const ProviderCredential& credential) {
  // The credential has its own writer, which fills a string, so the body is set by hand and not
  // through with_body. The builder is a named local because json_body changes it in place and
  // returns only a reference.
  std::string body;
  write_provider_credential(credential, body);
  RequestBuilder request = start_request(client, endpoints::kAuthSet, {provider_id});
  request.json_body(std::move(body));
  return send_accepted(client, request);
}

std::expected<void, ClientError> mcp_connect(const EngineClient& client, std::string_view name) {
  return send_accepted(client, start_request(client, endpoints::kMcpConnect, {name}));
}

std::expected<void, ClientError> mcp_disconnect(const EngineClient& client, std::string_view name) {
  return send_accepted(client, start_request(client, endpoints::kMcpDisconnect, {name}));
}

}  // namespace quelvarine
