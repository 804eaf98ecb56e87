/*
 * Lists the JSON keys of each request body for the write functions in the header, which pass the
 * struct to records::append_text. Entries stand in the order the keys are written, so moving one
 * changes the text sent. Optional members that are unset add no key, which lets a small request
 * shrink to a few keys or none.
 */
#include "quelvarine/src/gen/api/session_request.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(SessionCreateRequest, field<&SessionCreateRequest::id>("id"),
          field<&SessionCreateRequest::parent_id>("parentID"),
          field<&SessionCreateRequest::title>("title"),
          field<&SessionCreateRequest::permission>("permission"));
QV_RECORD(SessionUpdateTime, field<&SessionUpdateTime::archived>("archived"));
// Two levels are optional here: an unset time leaves the key out, but a time that is set with
// archived unset is still written, as {"time":{}}.
QV_RECORD(SessionUpdateRequest, field<&SessionUpdateRequest::title>("title"),
          field<&SessionUpdateRequest::time>("time"),
          field<&SessionUpdateRequest::permission_mode>("permissionMode"));
// maxSteps is an integer, while maxBudgetUsd is a double and so can come out as null when it is
// not finite.
QV_RECORD(PromptRequest, field<&PromptRequest::message_id>("messageID"),
          field<&PromptRequest::model>("model"), field<&PromptRequest::agent>("agent"),
          field<&PromptRequest::no_reply>("noReply"), field<&PromptRequest::tools>("tools"),
          field<&PromptRequest::system>("system"),
          field<&PromptRequest::system_override>("systemOverride"),
          field<&PromptRequest::variant>("variant"), field<&PromptRequest::format>("format"),
          field<&PromptRequest::max_steps>("maxSteps"),
          field<&PromptRequest::max_budget_usd>("maxBudgetUsd"),
          field<&PromptRequest::fallback_model>("fallbackModel"),
          field<&PromptRequest::kairos>("kairos"),
          field<&PromptRequest::terminal_focus>("terminalFocus"),
          field<&PromptRequest::parts>("parts"));
// arguments and command are plain strings and so are written each time: with just those set to
// "src" and "init" the body is {"arguments":"src","command":"init"}.
QV_RECORD(CommandRequest, field<&CommandRequest::message_id>("messageID"),
          field<&CommandRequest::agent>("agent"), field<&CommandRequest::model>("model"),
          field<&CommandRequest::arguments>("arguments"),
          field<&CommandRequest::command>("command"), field<&CommandRequest::variant>("variant"),
          field<&CommandRequest::max_steps>("maxSteps"),
          field<&CommandRequest::max_budget_usd>("maxBudgetUsd"),
          field<&CommandRequest::fallback_model>("fallbackModel"),
          field<&CommandRequest::parts>("parts"));
QV_RECORD(RevertRequest, field<&RevertRequest::message_id>("messageID"),
          field<&RevertRequest::part_id>("partID"), field<&RevertRequest::mode>("mode"));
// With no message_id the body is the empty object {}, not empty text.
QV_RECORD(ForkRequest, field<&ForkRequest::message_id>("messageID"));
// The member is auto_ because auto is a C++ keyword; the key sent has no underscore.
QV_RECORD(SummarizeRequest, field<&SummarizeRequest::provider_id>("providerID"),
          field<&SummarizeRequest::model_id>("modelID"), field<&SummarizeRequest::auto_>("auto"),
          field<&SummarizeRequest::custom_instructions>("customInstructions"));
QV_RECORD(WorktreeCreateRequest, field<&WorktreeCreateRequest::name>("name"),
          field<&WorktreeCreateRequest::start_command>("startCommand"),
          field<&WorktreeCreateRequest::repo>("repo"));
QV_RECORD(PermissionReplyRequest, field<&PermissionReplyRequest::reply>("reply"),
          field<&PermissionReplyRequest::message>("message"));
// Two questions, the first answered "A" and the second left without a choice, give
// {"answers":[["A"],[]]}; the empty list keeps later answers in their places.
QV_RECORD(QuestionReplyRequest, field<&QuestionReplyRequest::answers>("answers"));

}  // namespace quelvarine
