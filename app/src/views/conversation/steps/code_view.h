#pragma once
// A file's lines under a header with its path and a copy button: numbered, highlighted for the
// file's language, changed lines marked with a bar and a tint, in a bounded scrolling frame.
#include "app/src/views/conversation/steps/code_lines.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/element.h"

#include <string>
#include <string_view>
#include <vector>

namespace app {

// `key` is the step key; the area is "code-{key}" and line i's text "code-{key}-{i}".
ui::AnyElement render_code_view(const StepFrame& f, const std::string& key, std::string_view path,
                                const std::vector<CodeLine>& lines, std::string_view language);

}  // namespace app
