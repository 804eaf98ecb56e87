/*
 * Pairs the JSON keys of a user message and its nested records with the members that hold them.
 * The time, summary and format tables serve the nested members of UserMessage, whose own table
 * comes last. Keys are written out apart from the member names, so renaming a member leaves the
 * JSON key as it was.
 */
#include "quelvarine/src/gen/api/message_user.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(UserMessageTime, field<&UserMessageTime::created>("created"));

QV_RECORD(UserMessageSummary, field<&UserMessageSummary::title>("title"),
          field<&UserMessageSummary::body>("body"), field<&UserMessageSummary::diffs>("diffs"));

// OutputFormat has no member for "type": with_fixed supplies the constant, so two formats read
// with different "type" values but equal other fields compare equal.
QV_RECORD_TABLE(OutputFormat, make_table("OutputFormat", {field<&OutputFormat::schema>("schema"),
                                                          field<&OutputFormat::name>("name"),
                                                          field<&OutputFormat::retries>("retries")})
                                  .with_fixed("type", "json_schema"));

QV_RECORD(UserMessage, field<&UserMessage::id>("id"), field<&UserMessage::session_id>("sessionID"),
          field<&UserMessage::time>("time"), field<&UserMessage::summary>("summary"),
          field<&UserMessage::agent>("agent"), field<&UserMessage::model>("model"),
          field<&UserMessage::system>("system"),
          field<&UserMessage::system_override>("systemOverride"),
          field<&UserMessage::tools>("tools"), field<&UserMessage::variant>("variant"),
          field<&UserMessage::format>("format"), field<&UserMessage::max_steps>("maxSteps"),
          field<&UserMessage::max_budget_usd>("maxBudgetUsd"),
          field<&UserMessage::fallback_model>("fallbackModel"));

}  // namespace quelvarine
