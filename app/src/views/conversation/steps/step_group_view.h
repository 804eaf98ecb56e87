#pragma once
// A run of tool calls in the transcript: nothing, a single step row, or a folding group whose
// header sums the calls up and whose framed list holds their rows; the reports of the subagents
// the calls ran come under it.
#include "app/src/views/conversation/steps/step_frame.h"
#include "app/src/views/conversation/steps/step_group.h"
#include "ui/src/element.h"

#include <optional>
#include <vector>

namespace app {

// Unfolded: the stored choice, else the verbose view or a call that still runs.
bool group_open(const RootViewState& view, const AppModel& model, const std::string& key,
                bool running);

// The run of steps: one row, or a group that unfolds into its rows; none when each of its steps
// is shown elsewhere (asked in its card, or running under the live row).
std::optional<ui::AnyElement> render_step_group(const StepFrame& f,
                                                const std::vector<TranscriptMessage>& transcript,
                                                std::optional<StepEntry> leave_out,
                                                const std::vector<StepEntry>& entries);

}  // namespace app
