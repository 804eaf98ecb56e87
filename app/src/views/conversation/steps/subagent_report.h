#pragma once
// A subagent's final answer as a block of its own under the group of the call that ran it: a
// header "Report from subagent" with the task's description, and the report text.
#include "app/src/model/tool_call.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/element.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The output up to its "<task_metadata>" block, trimmed; empty when there is nothing to report.
std::string subagent_report_text(const ToolCall& call);
// The input's "description" unless it is blank, else the call's title.
std::string_view subagent_report_label(const ToolCall& call);

// None unless the call is a completed subagent call with a report.
std::optional<ui::AnyElement> render_subagent_report(const StepFrame& f, const std::string& key,
                                                     const ToolCall& call);

}  // namespace app
