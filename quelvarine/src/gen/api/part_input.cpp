/*
 * Describes the JSON of the four kinds of prompt part and joins them in one union tagged by
 * "type". These records carry no session or message key, and their id is optional, unlike the
 * matching agent and subtask parts in part_agent.h.
 */
#include "quelvarine/src/gen/api/part_input.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(TextPartInput, field<&TextPartInput::id>("id"), field<&TextPartInput::text>("text"),
          field<&TextPartInput::synthetic>("synthetic"), field<&TextPartInput::ignored>("ignored"),
          field<&TextPartInput::time>("time"), field<&TextPartInput::metadata>("metadata"));

// The fixed "type" belongs to the record's own table, as FilePartInput has no member for it. It
// must stay equal to the "file" tag in the PartInput union below.
QV_RECORD_TABLE(FilePartInput,
                make_table("FilePartInput",
                           {field<&FilePartInput::id>("id"), field<&FilePartInput::mime>("mime"),
                            field<&FilePartInput::filename>("filename"),
                            field<&FilePartInput::url>("url"),
                            field<&FilePartInput::source>("source")})
                    .with_fixed("type", "file"));

QV_RECORD(AgentPartInput, field<&AgentPartInput::id>("id"), field<&AgentPartInput::name>("name"),
          field<&AgentPartInput::source>("source"));

QV_RECORD(SubtaskPartInput, field<&SubtaskPartInput::id>("id"),
          field<&SubtaskPartInput::prompt>("prompt"),
          field<&SubtaskPartInput::description>("description"),
          field<&SubtaskPartInput::agent>("agent"), field<&SubtaskPartInput::command>("command"));

// The tags match those of the corresponding records in Part, so "subtask" means SubtaskPartInput
// here and SubtaskPart there.
QV_TAGGED_UNION(PartInput, "type", variant<TextPartInput>("text"), variant<FilePartInput>("file"),
                variant<AgentPartInput>("agent"), variant<SubtaskPartInput>("subtask"));

}  // namespace quelvarine
