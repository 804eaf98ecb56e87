// The question, permission and MCP calls of the blocking client.
#include "platform/src/utf8.h"
#include "quelvarine/src/blocking/answer_conversion.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/client/listing_operations.h"
#include "quelvarine/src/client/operations.h"
#include "quelvarine/src/gen/api/permission_request.h"
#include "quelvarine/src/gen/api/provider_credential.h"
#include "quelvarine/src/gen/api/question.h"
#include "quelvarine/src/gen/api/session_request.h"

namespace quelvarine {

namespace {

constexpr std::string_view kPermissionReplyWords[] = {"once", "always", "reject"};

bool has_visible_character(std::string_view text) {
  bool found = false;
  platform::for_each_word(text, [&](std::string_view) {
    found = true;
    return false;
  });
  return found;
}

}  // namespace

BlockingResult<std::vector<blocking::QuestionRequest>> BlockingClient::blocking_list_questions()
    const {
  return convert_to_record<std::vector<blocking::QuestionRequest>>(question_list(client_));
}

BlockingResult<void> BlockingClient::blocking_reply_question(
    std::string_view request_id, std::vector<std::vector<std::string>> answers) const {
  QuestionReplyRequest body;
  body.answers = std::move(answers);
  return accept_any_success(question_reply(client_, request_id, body));
}

BlockingResult<void> BlockingClient::blocking_reject_question(std::string_view request_id) const {
  return accept_any_success(question_reject(client_, request_id));
}

BlockingResult<std::vector<blocking::PermissionRequest>> BlockingClient::blocking_list_permissions()
    const {
  return convert_to_record<std::vector<blocking::PermissionRequest>>(permission_list(client_));
}

BlockingResult<void> BlockingClient::blocking_reply_permission(
    std::string_view request_id, blocking::PermissionReply reply,
    std::optional<std::string> message) const {
  PermissionReplyRequest body;
  body.reply = TRY(records::read_value<PermissionReply>(
      json::Value(kPermissionReplyWords[static_cast<int>(reply)])));
  if (message && has_visible_character(*message)) body.message = std::move(message);
  return accept_any_success(permission_reply(client_, request_id, body));
}

BlockingResult<void> BlockingClient::blocking_set_auth(std::string_view provider_id,
                                                       std::string key) const {
  return accept_any_success(
      auth_set(client_, provider_id, ProviderCredential{ProviderCredentialApi{std::move(key)}}));
}

BlockingResult<void> BlockingClient::blocking_mcp_connect(std::string_view name) const {
  return accept_only_success(mcp_connect(client_, name));
}

BlockingResult<void> BlockingClient::blocking_mcp_disconnect(std::string_view name) const {
  return accept_only_success(mcp_disconnect(client_, name));
}

}  // namespace quelvarine
