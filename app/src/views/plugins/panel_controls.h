#pragma once
// The small controls the providers, plugins and MCP overlays share: the switch, the two text
// buttons (filled or outlined, and the providers' primary or secondary one), the trash-can
// glyph, the section label, the empty-state line and a row's name with its second line.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <string>

namespace app {

// A pill 30 × 18 in `accent` when on, `border_strong` when off, with a white knob.
ui::Div panel_switch(std::string id, bool on, const ViewColors& c);
// 24 high: filled is white on `red`, outlined is bordered with a muted label.
ui::Div panel_text_button(std::string id, std::string label, bool filled, const ViewColors& c);
// 26 high: primary is white on `accent`, secondary is `text` on `surface_subtle`; a button
// that is not enabled is drawn at half opacity.
ui::Div provider_text_button(std::string id, std::string label, bool primary, bool enabled,
                             const ViewColors& c);
ui::AnyElement trash_glyph(ui::Rgba color);
ui::AnyElement section_label(std::string text, const ViewColors& c);
ui::AnyElement empty_line(std::string text, const ViewColors& c);
// The name above its second line (none when empty), each one line ending in "…" when cut.
ui::Div name_and_line(const std::string& name, const std::string& line, ui::Rgba line_color,
                      const ViewColors& c);
// A box of rows: rounded, bordered, clipped.
ui::Div rows_box(const ViewColors& c);

}  // namespace app
