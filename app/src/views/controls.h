#pragma once
// Small controls the window's regions share.
#include "app/src/views/view_colors.h"
#include "icons/src/embedded_assets.h"
#include "ui/src/div.h"

#include <string>

namespace app {

// An icon of the embedded set, `size` square, tinted with `color`.
ui::AnyElement icon(Icon which, float size, ui::Rgba color);

// A square button, `size` wide, rounded, its content centred; the caller adds the rest.
ui::Div square_button(std::string id, float size);

// The close and back buttons of panels and overlays: 26 × 26 holding a 16 × 16 icon, the hover
// overlay under the pointer; the caller adds the press.
ui::Div icon_button(std::string id, Icon which, const ViewColors& colors);

// The base of a sidebar list row (a section header or a session): 32 high, rounded, the
// content centred vertically; the caller adds colours and children.
ui::Div sidebar_row_base(std::string id);

// The small dark label shown under the pointer, and an element that shows `tip` in one.
ui::AnyElement tooltip_box(std::string tip, const ViewColors& colors);
ui::Div with_tooltip(ui::Div d, std::string tip, const ViewColors& colors);

// Adds `e` as the last child, for `.when_some(element_or_nothing, add_child)`.
ui::Div add_child(ui::Div d, ui::AnyElement e);

// The left side of a list row: a title (13/15, cut with "…") above a detail line (12/15, muted),
// growing to fill the row.
ui::Div title_over_detail(std::string title, std::string detail, const ViewColors& colors);

}  // namespace app
