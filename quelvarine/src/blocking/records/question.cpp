/*
 * Ties the question request, its questions and their options to JSON keys, innermost record first.
 */
#include "quelvarine/src/blocking/records/question.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine::blocking {

QV_RECORD(QuestionOption, field<&QuestionOption::label>("label"),
          field<&QuestionOption::description>("description", Presence::Defaulted));

// "options" holds QuestionOption records, read by the keys given above; "question" is the one key
// here without the Defaulted mark.
QV_RECORD(QuestionInfo, field<&QuestionInfo::question>("question"),
          field<&QuestionInfo::header>("header", Presence::Defaulted),
          field<&QuestionInfo::options>("options", Presence::Defaulted),
          field<&QuestionInfo::multiple>("multiple", Presence::Defaulted));

QV_RECORD(QuestionRequest, field<&QuestionRequest::id>("id"),
          field<&QuestionRequest::session_id>("sessionID"),
          field<&QuestionRequest::questions>("questions", Presence::Defaulted),
          field<&QuestionRequest::tool>("tool"));

}  // namespace quelvarine::blocking
