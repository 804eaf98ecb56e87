#pragma once
// Text written as markdown that a row holds beside the messages (a reasoning text, a subagent's
// report): parsed on every frame and drawn as a markdown document, its code blocks copied
// straight from the text.
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/color.h"
#include "ui/src/element.h"

#include <string>
#include <string_view>

namespace app {

ui::AnyElement render_panel_markdown(const StepFrame& f, const std::string& id_prefix,
                                     std::string_view text, ui::Rgba colour, bool accent_style);

}  // namespace app
