#pragma once
// The live row of a running turn: a pulsing spinner, one line of what the agent does now and the
// time the turn has run, and the call that runs now. It repaints itself ten times a second while
// the turn runs.
#include "app/src/model/tool_call.h"
#include "app/src/model/transcript.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct AppModel;
struct Root;

// What the agent does now, from the last part of the last message; possibly empty.
std::string live_step_summary(const std::vector<TranscriptMessage>& transcript,
                              std::string_view working_folder, bool hide_thinking);
// The live row's line for the active session: "Waiting for you" while one of its cards waits,
// else the last part's summary.
std::string live_row_summary(const AppModel& model);
// "59s", "1m", "1m 1s" for the time from `start_ms` to `now_ms`, floored at 0.
std::string live_elapsed_label(double start_ms, double now_ms);
// The spinner's opacity at a wall-clock time: from 0.35 to 1 and back every 1.2 s.
float spinner_opacity(double now_ms);
ui::AnyElement working_spinner(std::string id, const ViewColors& colors, double now_ms);

// Whether the running call shows under the row before the person folds or opens it: commands
// and subagents do.
bool live_step_open_by_default(const ToolCall& call);
// The live row while the active session runs, else none; under it the call that runs now, when
// it is open. Starts the repaint ticker.
std::optional<ui::AnyElement> render_live_row(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                              const ViewColors& colors);

}  // namespace app
