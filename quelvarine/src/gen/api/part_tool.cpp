/*
 * Binds ToolPart's members to the JSON keys of a tool call part, among them "callID" and the
 * nested ToolState under "state".
 */
#include "quelvarine/src/gen/api/part_tool.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ToolPart, field<&ToolPart::id>("id"), field<&ToolPart::session_id>("sessionID"),
          field<&ToolPart::message_id>("messageID"), field<&ToolPart::call_id>("callID"),
          field<&ToolPart::tool>("tool"), field<&ToolPart::state>("state"),
          field<&ToolPart::metadata>("metadata"));

}  // namespace quelvarine
