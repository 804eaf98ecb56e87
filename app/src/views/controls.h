#pragma once
// Small controls the window's regions share.
#include "app/src/views/view_colors.h"
#include "icons/src/embedded_assets.h"
#include "ui/src/div.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// An icon of the embedded set, `size` square, tinted with `color`.
ui::AnyElement icon(Icon which, float size, ui::Rgba color);

// How an icon button looks: `size` square with `radius` corners; `hover` fills it under the
// pointer; `icon`, when given, is its one glyph, `icon_size` square in `tint`.
struct IconButtonLook {
  float size = 28;
  float radius = 7;
  std::optional<ui::Rgba> hover;
  std::optional<Icon> icon;
  float icon_size = 16;
  ui::Rgba tint{};
};

// The square button of every view that holds an icon (or a glyph the caller adds): its content
// centred, never grown or shrunk by its row. The caller adds its press (through
// accessible_control where the keyboard reaches it) and whatever else it shows.
ui::Div icon_button(std::string id, const IconButtonLook& look);

// The base of a sidebar list row (a section header or a session): 32 high, rounded, the
// content centred vertically; the caller adds colours and children.
ui::Div sidebar_row_base(std::string id);

// The small dark label shown under the pointer, and an element that shows `tip` in one.
ui::AnyElement tooltip_box(std::string tip, const ViewColors& colors);
ui::Div with_tooltip(ui::Div d, std::string tip, const ViewColors& colors);
// The tip of a control whose command the key table binds too: "Stop (Esc)", the keys as the
// bindings have them; the title alone for a command without keys.
std::string tip_with_keys(std::string_view title, std::string_view command_id);

// Adds `e` as the last child, for `.when_some(element_or_nothing, add_child)`.
ui::Div add_child(ui::Div d, ui::AnyElement e);

// The left side of a list row: a title (13/15, cut with "…") above a detail line (12/15, muted),
// growing to fill the row.
ui::Div title_over_detail(std::string title, std::string detail, const ViewColors& colors);

}  // namespace app
