/*
 * Ties the members of the text and reasoning parts to their JSON keys, which differ from the
 * member names where those have an underscore: session_id goes under "sessionID".
 */
#include "quelvarine/src/gen/api/part_text.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(TextPartTime, field<&TextPartTime::start>("start"), field<&TextPartTime::end>("end"));

QV_RECORD(TextPart, field<&TextPart::id>("id"), field<&TextPart::session_id>("sessionID"),
          field<&TextPart::message_id>("messageID"), field<&TextPart::text>("text"),
          field<&TextPart::synthetic>("synthetic"), field<&TextPart::ignored>("ignored"),
          field<&TextPart::time>("time"), field<&TextPart::metadata>("metadata"));

// Listed in the struct's own order, so copying the TextPart list would swap metadata and time.
QV_RECORD(ReasoningPart, field<&ReasoningPart::id>("id"),
          field<&ReasoningPart::session_id>("sessionID"),
          field<&ReasoningPart::message_id>("messageID"), field<&ReasoningPart::text>("text"),
          field<&ReasoningPart::metadata>("metadata"), field<&ReasoningPart::time>("time"));

}  // namespace quelvarine
