#pragma once
// The pieces of the composer's popovers: the popover frame that opens upward from its pill and
// the row of a list of choices. The pills and the popovers' headings are the shared builders.
#include "app/src/views/elements.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <string>

namespace app {

struct Theme;

// A frame floating over the row that holds its pill, its bottom edge 36 px above that row's.
ui::Div popover_frame(std::string id, const Theme& theme);

}  // namespace app
