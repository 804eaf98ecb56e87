#pragma once
// The text a tool gave back, in the code font inside a bounded scrolling area: its first 2,000
// lines with a note of the rest, and a copy button for the whole text shown on hover.
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/element.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// None for a blank text. `key` names the area ("out-" or "err-" and the step key).
std::optional<ui::AnyElement> render_output_block(const StepFrame& f, const std::string& key,
                                                  std::string_view text, bool error);

// "… {n} more lines".
std::string more_lines_note(std::uint64_t hidden);
// Every tab as four spaces.
std::string expand_tabs(std::string_view text);

}  // namespace app
