/*
 * Lists the JSON keys of the agent and subtask parts and of the source an agent part may carry.
 */
#include "quelvarine/src/gen/api/part_agent.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// AgentPart and AgentPartInput both hold this record as an optional, so no source at all differs
// from a source with empty text and range 0 to 0.
QV_RECORD(AgentPartSource, field<&AgentPartSource::value>("value"),
          field<&AgentPartSource::start>("start"), field<&AgentPartSource::end>("end"));

QV_RECORD(AgentPart, field<&AgentPart::id>("id"), field<&AgentPart::session_id>("sessionID"),
          field<&AgentPart::message_id>("messageID"), field<&AgentPart::name>("name"),
          field<&AgentPart::source>("source"));

QV_RECORD(SubtaskPart, field<&SubtaskPart::id>("id"), field<&SubtaskPart::session_id>("sessionID"),
          field<&SubtaskPart::message_id>("messageID"), field<&SubtaskPart::prompt>("prompt"),
          field<&SubtaskPart::description>("description"), field<&SubtaskPart::agent>("agent"),
          field<&SubtaskPart::command>("command"));

}  // namespace quelvarine
