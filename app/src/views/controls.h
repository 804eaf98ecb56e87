#pragma once
// Small controls the window's regions share.
#include "app/src/views/window_colors.h"
#include "ui/src/div.h"

#include <string>

namespace app {

// A 28 × 28 button holding one glyph, filled under the pointer; the caller adds the click.
ui::Div icon_button(std::string id, std::string glyph, const WindowColors& colors);

// The base of a sidebar list row (a section header or a session): 32 high, rounded, the
// content centred vertically; the caller adds colours and children.
ui::Div sidebar_row_base(std::string id);

}  // namespace app
