/*
 * Each operation fills the session id, and for task output the task id too, into its endpoint's
 * path, adds a body or a query, then sends the request and decodes the answer. The reads keep the
 * request in a variable because set_query changes it in place.
 */
#include "quelvarine/src/client/content_operations.h"

#include "base/src/try.h"

#include "quelvarine/src/client/answer_readers.h"
#include "quelvarine/src/client/engine_endpoints.h"
#include "quelvarine/src/client/query_string.h"
#include "quelvarine/src/client/record_answer.h"
#include "quelvarine/src/gen/api/message.h"
#include "quelvarine/src/gen/api/query.h"
#include "quelvarine/src/gen/api/session_request.h"
#include "quelvarine/src/gen/api/task_output.h"

namespace quelvarine {

std::expected<void, ClientError> session_prompt_async(const EngineClient& client,
                                                      std::string_view session_id,
                                                      const PromptRequest& body) {
  // No record comes back, so read_null_answer is the decoder: `null` is success, while another
  // value such as `true` is an error.
  TRY_VOID(send_and_decode(
      client, with_body(start_request(client, endpoints::kSessionPromptAsync, {session_id}), body),
      read_null_answer));
  return {};
}

std::expected<MessageWithParts, ClientError> session_command(const EngineClient& client,
                                                             std::string_view session_id,
                                                             const CommandRequest& body) {
  // kSessionCommand waits with Wait::UntilAgentDone, so start_request lifts the silence limit and
  // this call can block for minutes.
  return send_for_record<MessageWithParts>(
      client, with_body(start_request(client, endpoints::kSessionCommand, {session_id}), body));
}

std::expected<std::vector<MessageWithParts>, ClientError> session_messages(
    const EngineClient& client, std::string_view session_id, const SessionMessagesQuery& query) {
  RequestBuilder request = start_request(client, endpoints::kSessionMessages, {session_id});
  set_query(request, query);
  return send_for_record<std::vector<MessageWithParts>>(client, request);
}

std::expected<TaskOutput, ClientError> session_task_output(const EngineClient& client,
                                                           std::string_view session_id,
                                                           std::string_view task_id,
                                                           const TaskOutputQuery& query) {
  // Ids fill the slots from left to right: "s1" and "t2" give "/session/s1/task/t2/output", so
  // swapping them names another resource with no error here.
  RequestBuilder request =
      start_request(client, endpoints::kSessionTaskOutput, {session_id, task_id});
  set_query(request, query);
  return send_for_record<TaskOutput>(client, request);
}

}  // namespace quelvarine
