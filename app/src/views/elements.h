#pragma once
// The shared builders that make one kind of control look the same in every view (the icon button
// is in controls.h): the toolbar's pill, a popover's heading, the sidebar's
// menu frame and row, and the small text button. Each fixes only the look: the caller adds its
// children and its press (through accessible_control where the keyboard reaches it).
#include "app/src/views/view_colors.h"
#include "icons/src/embedded_assets.h"
#include "ui/src/div.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// 28 high, padding 8 at the sides, corner 7, text 14/15; selected and hovered it takes the hover
// overlay: the composer's pills.
ui::Div toolbar_pill(std::string id, bool selected, const ViewColors& colors);
// At least 30 high, padding 10 at the sides, corner 7, text 14.5/15; selected and hovered it takes
// the hover overlay: the rows of the pickers' lists.
ui::Div picker_row(std::string id, bool selected, const ViewColors& colors);
// The heading line of a popover: 13/15 in the muted text colour.
ui::AnyElement popover_heading(std::string text, const ViewColors& colors);
// The frame of a sidebar menu or card: padding 5, corner 10, a border of the sidebar's.
ui::Div sidebar_menu_frame(std::string id, const ViewColors& colors);
// A 30 high sidebar row: the icon, if any, then the label, cut with "…" when too long for the row.
ui::Div sidebar_item_row(std::string id, std::optional<ui::AnyElement> row_icon, std::string label,
                         const ViewColors& colors);
// A small text button: 11 px muted text that takes the text colour and the hover overlay under
// the pointer.
ui::Div small_text_button(std::string id, std::string label, const ViewColors& colors);

// The 26 px copy button: the copy glyph, or "✓" for a moment after this button copied; a press
// or the keyboard copies it. `label` is what the keyboard
// and the accessibility tree call it.
ui::AnyElement copy_button(Root& root, std::string id, std::string text, std::string label,
                           const ViewColors& colors, ui::Context<Root>& cx);

// The two soft shadows under what floats above the window: popovers and tooltips.
std::vector<ui::BoxShadow> raised_shadows();

// A dialog's text button: filled with the accent when it is the dialog's main one.
ui::Div dialog_button(const std::string& id, const std::string& label, bool primary,
                      const ViewColors& c);

}  // namespace app
