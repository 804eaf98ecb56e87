#pragma once
// One tool call as a row: a header with its icon, title, line counts, status mark and chevron,
// and, while unfolded, the step's body. Standalone, or as a row of a group's framed list.
#include "app/src/model/tool_call.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/element.h"

#include <string>

namespace app {

struct StepRowState {
  bool failed_look = false;  // failed and not stopped by the person
  bool open = false;
  bool can_open = true;
  friend bool operator==(const StepRowState&, const StepRowState&) = default;
};

StepRowState step_row_state(const RootViewState& view, const AppModel& model,
                            const std::string& key, const ToolCall& call);

ui::AnyElement render_step_row(const StepFrame& f, const std::string& key, const ToolCall& call,
                               bool in_list);

}  // namespace app
