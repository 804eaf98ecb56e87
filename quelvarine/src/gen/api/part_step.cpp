/*
 * Names the JSON keys of the step, snapshot and patch parts. None of these records stores its own
 * "type"; the Part union keeps the tags.
 */
#include "quelvarine/src/gen/api/part_step.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(StepStartPart, field<&StepStartPart::id>("id"),
          field<&StepStartPart::session_id>("sessionID"),
          field<&StepStartPart::message_id>("messageID"),
          field<&StepStartPart::snapshot>("snapshot"));

// "cost" and "tokens" are plain members that exist even when nothing was spent, while "snapshot"
// and "upstream" can be unset.
QV_RECORD(StepFinishPart, field<&StepFinishPart::id>("id"),
          field<&StepFinishPart::session_id>("sessionID"),
          field<&StepFinishPart::message_id>("messageID"), field<&StepFinishPart::reason>("reason"),
          field<&StepFinishPart::snapshot>("snapshot"),
          field<&StepFinishPart::upstream>("upstream"), field<&StepFinishPart::cost>("cost"),
          field<&StepFinishPart::tokens>("tokens"));

// The keys are the same as those of StepStartPart, so only the tag, "snapshot" or "step-start",
// tells the two apart; their shape cannot when a step start has a snapshot.
QV_RECORD(SnapshotPart, field<&SnapshotPart::id>("id"),
          field<&SnapshotPart::session_id>("sessionID"),
          field<&SnapshotPart::message_id>("messageID"),
          field<&SnapshotPart::snapshot>("snapshot"));

QV_RECORD(PatchPart, field<&PatchPart::id>("id"), field<&PatchPart::session_id>("sessionID"),
          field<&PatchPart::message_id>("messageID"), field<&PatchPart::hash>("hash"),
          field<&PatchPart::files>("files"));

}  // namespace quelvarine
