#pragma once
// Text written as markdown (a reasoning text, a subagent's report) drawn as its paragraphs, one
// text block per run of lines between blank lines. The one place the reasoning rows and the
// reports draw their text, so the markdown view can take it over whole.
#include "ui/src/color.h"
#include "ui/src/element.h"

#include <string>
#include <string_view>

namespace app {

ui::AnyElement render_paragraphs(const std::string& id_prefix, std::string_view text,
                                 ui::Rgba colour);

}  // namespace app
