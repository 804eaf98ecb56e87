/*
 * Binds the "type" strings of message parts to the record types that Part can hold.
 */
#include "quelvarine/src/gen/api/part.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

// A part with "type": "patch" is read as a PatchPart. Other has no tag here, and a new kind of
// part needs both an entry here and an alternative in Part.
QV_TAGGED_UNION(Part, "type", variant<TextPart>("text"), variant<SubtaskPart>("subtask"),
                variant<ReasoningPart>("reasoning"), variant<FilePart>("file"),
                variant<ToolPart>("tool"), variant<StepStartPart>("step-start"),
                variant<StepFinishPart>("step-finish"), variant<SnapshotPart>("snapshot"),
                variant<PatchPart>("patch"), variant<AgentPart>("agent"),
                variant<RetryPart>("retry"), variant<CompactionPart>("compaction"),
                variant<TombstonePart>("tombstone"));

}  // namespace quelvarine
