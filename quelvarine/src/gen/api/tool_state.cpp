/*
 * Maps each state of a tool call, and the time record nested in it, to JSON keys, then joins the
 * states into a union. The tag key is "status" here, not "type", and it belongs to the union, so
 * no state record lists it as a field.
 */
#include "quelvarine/src/gen/api/tool_state.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ToolStateRunningTime, field<&ToolStateRunningTime::start>("start"));

QV_RECORD(ToolStateCompletedTime, field<&ToolStateCompletedTime::start>("start"),
          field<&ToolStateCompletedTime::end>("end"),
          field<&ToolStateCompletedTime::compacted>("compacted"),
          field<&ToolStateCompletedTime::input_compacted>("inputCompacted"));

QV_RECORD(ToolStateErrorTime, field<&ToolStateErrorTime::start>("start"),
          field<&ToolStateErrorTime::end>("end"));

QV_RECORD(ToolStatePending, field<&ToolStatePending::input>("input"),
          field<&ToolStatePending::raw>("raw"));

QV_RECORD(ToolStateRunning, field<&ToolStateRunning::input>("input"),
          field<&ToolStateRunning::title>("title"), field<&ToolStateRunning::metadata>("metadata"),
          field<&ToolStateRunning::time>("time"));

QV_RECORD(ToolStateCompleted, field<&ToolStateCompleted::input>("input"),
          field<&ToolStateCompleted::output>("output"), field<&ToolStateCompleted::title>("title"),
          field<&ToolStateCompleted::metadata>("metadata"),
          field<&ToolStateCompleted::time>("time"),
          field<&ToolStateCompleted::attachments>("attachments"));

QV_RECORD(ToolStateError, field<&ToolStateError::input>("input"),
          field<&ToolStateError::error>("error"), field<&ToolStateError::metadata>("metadata"),
          field<&ToolStateError::time>("time"));

// The tag picks the record to try, and that record must then read in full. A "completed" state
// without its title is not tried as another state: it goes whole into Other, keeps its "status"
// and is written back unchanged.
QV_TAGGED_UNION(ToolState, "status", variant<ToolStatePending>("pending"),
                variant<ToolStateRunning>("running"), variant<ToolStateCompleted>("completed"),
                variant<ToolStateError>("error"));

}  // namespace quelvarine
