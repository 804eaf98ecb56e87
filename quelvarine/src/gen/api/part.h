/*
 * Holds one message part as a std::variant of thirteen known records or Other, with the tag of
 * each known record assigned in part.cpp.
 */
#pragma once
// Message parts: the union of every kind of part, tagged by "type".
#include <variant>

#include "quelvarine/src/gen/api/file_part.h"
#include "quelvarine/src/gen/api/part_agent.h"
#include "quelvarine/src/gen/api/part_marker.h"
#include "quelvarine/src/gen/api/part_step.h"
#include "quelvarine/src/gen/api/part_text.h"
#include "quelvarine/src/gen/api/part_tool.h"
#include "quelvarine/src/gen/api/record.h"
#include "quelvarine/src/gen/api/union.h"

namespace quelvarine {

// The inherited constructors let a Part be made straight from one of its records. A default Part
// holds the first alternative, TextPart, so moving the alternatives changes that default and the
// values of index().
struct Part : std::variant<TextPart, SubtaskPart, ReasoningPart, FilePart, ToolPart, StepStartPart,
                           StepFinishPart, SnapshotPart, PatchPart, AgentPart, RetryPart,
                           CompactionPart, TombstonePart, Other> {
  using variant::variant;
};
QV_DECLARE_TAGGED_UNION(Part);

}  // namespace quelvarine
