#pragma once
// The body of a tool step under its header: a command with its output, running row and exit
// code; a read as numbered lines or the pictures it returned; an edit or a write as a code view;
// a subagent's card; any other call's output. Rebuilt from the call every frame.
#include "app/src/model/tool_call.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/element.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

enum class StepBody : std::uint8_t {
  Pictures,
  Error,
  Shell,
  Written,
  Diff,
  Read,
  Browser,
  Subagent,
  Plan,
  Output,
};

// Which body the call shows; the first rule that applies decides.
StepBody choose_step_body(const ToolCall& call);
// The command line shown: the input's "command" when it is not blank, else the call's title.
std::string_view shell_command_text(const ToolCall& call);
// "Running" or "Running · {elapsed}" for a start time in ms since the epoch.
std::string running_label(std::optional<double> started, double now_ms);
// "Exited with code {n}" for a positive integer "exit" of the metadata.
std::optional<std::string> exit_line(const ToolCall& call);
// "Running subagent", "Subagent stopped" or "Subagent".
std::string_view subagent_label(const ToolCall& call);
std::string_view live_output_pill_text(bool live_open, bool has_task);

// None when the call has nothing to show.
std::optional<ui::AnyElement> render_tool_step(const StepFrame& f, const std::string& key,
                                               const ToolCall& call);

// The row of pictures a read returned, fitted into 520 × 400.
ui::AnyElement render_read_pictures(const StepFrame& f, const std::string& key,
                                    const ToolCall& call);

}  // namespace app
