/*
 * Carries out the commands that answer a permission, a question or a plan. Each one finds the
 * waiting request, gets a client for its session, takes the request out of the model and only then
 * starts the send. Both checks come before any change, so an error result leaves the card as it
 * was.
 */
#include "app/src/views/cards/request_answers.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/src/core/session_requests.h"
#include "app/src/model/text.h"
#include "app/src/work/request_replies.h"

namespace app {

namespace {

namespace b = quelvarine::blocking;

// Goes out as the message of an Always reply, where a plain permission answer has none.
constexpr std::string_view kAllowAllSites = "browser:allow-all";

// The request an answer is for: the waiting one, unless the answer names another.
template <class Request>
const Request* answered(const std::optional<Request>& pending,
                        const std::optional<std::string>& named) {
  // The result points into the model's pending request, so callers copy the request before they
  // change the model. An answer without an id takes whatever is waiting.
  if (!pending) return nullptr;
  if (named && *named != pending->id) return nullptr;
  return &*pending;
}

// Anything but Once and Always ends as Reject, so an unexpected value grants nothing.
b::PermissionReply reply_of(command::PermissionReply reply) {
  switch (reply) {
    case command::PermissionReply::Once: return b::PermissionReply::Once;
    case command::PermissionReply::Always: return b::PermissionReply::Always;
    case command::PermissionReply::Reject: break;
  }
  return b::PermissionReply::Reject;
}

json::Value answer_permission(Root& root, const b::PermissionRequest* pending,
                              b::PermissionReply reply, std::optional<std::string> message) {
  if (pending == nullptr) return error_result("no pending permission");
  const b::PermissionRequest request = *pending;
  auto client = client_for_session(root, request.session_id);
  if (!client) return error_result("server not ready");
  // From here on the request counts as answered, and `request` has to be the copy, since `pending`
  // points into the model being changed.
  root.model.mark_request_answered(request.session_id, request.id);
  if (reply == b::PermissionReply::Reject) root.model.note_denied_call(request);
  start_permission_reply_request(std::move(*client), request.id, reply, std::move(message),
                                 root.sender);
  return ok_result();
}

// Serves both answering and skipping: `answers` without a value is a rejection. The answer sheet
// goes along with the request, and its fields with it.
json::Value answer_question(Root& root, const std::optional<std::string>& named,
                            std::optional<std::vector<std::vector<std::string>>> answers) {
  const b::QuestionRequest* pending = answered(root.model.pending.question, named);
  if (pending == nullptr) return error_result("no pending question");
  const b::QuestionRequest request = *pending;
  auto client = client_for_session(root, request.session_id);
  if (!client) return error_result("server not ready");
  root.model.drop_answered_question(request.session_id, request.id);
  root.view.cards->answer_sheets.erase(request.id);
  start_question_reply_request(std::move(*client), request.id, std::move(answers), root.sender);
  return ok_result();
}

}  // namespace

json::Value run_command(CommandFrame& f, command::AnswerPermission& c) {
  return answer_permission(f.root, answered(f.root.model.pending.permission, c.request_id),
                           reply_of(c.reply), std::nullopt);
}

json::Value run_command(CommandFrame& f, command::AllowBrowserAllSites& c) {
  const b::PermissionRequest* pending = answered(f.root.model.pending.permission, c.request_id);
  // A null `pending` passes this check on purpose, as answer_permission has the error for it.
  if (pending != nullptr && pending->permission != "browser")
    return error_result("the open request is not a browser site question");
  return answer_permission(f.root, pending, b::PermissionReply::Always,
                           std::string(kAllowAllSites));
}

json::Value run_command(CommandFrame& f, command::AnswerQuestion& c) {
  return answer_question(f.root, c.request_id, std::move(c.answers));
}

json::Value run_command(CommandFrame& f, command::RejectQuestion& c) {
  return answer_question(f.root, c.request_id, std::nullopt);
}

// Any `decision` other than 0 approves. Approval replies Once and may then change the session's
// permission mode; otherwise the reply is Reject.
json::Value run_command(CommandFrame& f, command::AnswerPlan& c) {
  Root& root = f.root;
  const b::PermissionRequest* pending = root.model.pending_plan_request();
  if (pending == nullptr || (c.request_id && *c.request_id != pending->id))
    return error_result("no pending plan");
  const b::PermissionRequest request = *pending;
  auto client = client_for_session(root, request.session_id);
  if (!client) return error_result("server not ready");
  root.model.mark_request_answered(request.session_id, request.id);
  root.view.cards->plan_feedback.reset();
  const bool approve = c.decision != 0;
  std::optional<std::string> message;
  // Trimming only tests for blank feedback; the text goes out as typed. Feedback given along with
  // an approval is not sent.
  if (!approve && !trim_unicode(c.feedback).empty()) message = c.feedback;
  start_plan_reply_request(std::move(*client), request.id,
                           approve ? b::PermissionReply::Once : b::PermissionReply::Reject,
                           std::move(message), root.sender);
  if (!approve) return ok_result();
  // The reply is already on its way here, so an error returned below is about the mode change
  // alone.
  const auto mode = root.model.mode_after_plan_approval();
  if (!mode) return ok_result();
  return set_permission_mode_keeping_default(root, *mode);
}

}  // namespace app
