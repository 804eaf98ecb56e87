#pragma once
// One reasoning part of an answer: a header "Thinking" or "Thought for …" that opens and closes
// the reasoning text, drawn in a muted colour.
#include "app/src/model/transcript.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/element.h"

#include <cstddef>
#include <string>

namespace app {

// The stored choice, else open in the thinking and verbose views.
bool reasoning_open(const RootViewState& view, const AppModel& model, const std::string& key);
// The text trimmed, or "…" when nothing is left.
std::string reasoning_body_text(std::string_view text);

// An empty box for a part that is no reasoning part.
ui::AnyElement render_thinking_row(const StepFrame& f, const TranscriptMessage& message,
                                   std::size_t part_index, bool running);

}  // namespace app
