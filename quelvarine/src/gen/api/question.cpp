/*
 * Ties the question structs to their JSON keys; the generic reader and writer walk these tables
 * and reach nested records through their own codecs.
 */
#include "quelvarine/src/gen/api/question.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(QuestionOption, field<&QuestionOption::label>("label"),
          field<&QuestionOption::description>("description"));

QV_RECORD(QuestionInfo, field<&QuestionInfo::question>("question"),
          field<&QuestionInfo::header>("header"), field<&QuestionInfo::options>("options"),
          field<&QuestionInfo::multiple>("multiple"));

// Row order matters too: given a JSON array, element 1 is read into session_id.
QV_RECORD(QuestionRequest, field<&QuestionRequest::id>("id"),
          field<&QuestionRequest::session_id>("sessionID"),
          field<&QuestionRequest::questions>("questions"), field<&QuestionRequest::tool>("tool"));

}  // namespace quelvarine
