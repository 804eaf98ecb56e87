#pragma once
// The pieces of the composer's popovers: the pill-like menu row, the popover frame that opens
// upward from its pill, the small label at its top and the row of a list of choices.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <string>

namespace app {

struct Theme;

// 28 high, rounded, its content in a row; drawn selected while its popover is open.
ui::Div menu_row(std::string id, bool selected, const ViewColors& c);
// A frame floating over the row that holds its pill, its bottom edge 36 px above that row's.
ui::Div popover_frame(std::string id, const Theme& theme);
ui::AnyElement pill_label(std::string text, const ViewColors& c);
ui::Div picker_row(std::string id, bool selected, const ViewColors& c);

}  // namespace app
