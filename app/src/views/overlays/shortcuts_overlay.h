#pragma once
// What the keyboard shortcuts overlay holds: every command of the key table with its first
// keystroke as key caps, in three sections by where the key works.
#include "app/src/model/keymap.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <string_view>

namespace app {

struct KeyCapLook;

// One command's row: its title and one key cap per label of its first keystroke.
ui::AnyElement shortcut_row(const KeyCommand& command, std::size_t n, const ViewColors& colors,
                            const KeyCapLook& cap);
// A section's title over a card of the rows of its group, in table order.
ui::AnyElement shortcuts_section(std::string_view title, KeyCommandGroup group,
                                 const ViewColors& colors, const KeyCapLook& cap);
// The overlay's list "shortcuts-items": the sections "Anywhere", "In the composer" and "On a
// focused control".
ui::AnyElement shortcuts_items(const ViewColors& colors, std::string_view code_font);

}  // namespace app
