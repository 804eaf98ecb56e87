#pragma once
// A key cap: a small bordered box holding one key's label, as the keyboard shortcuts overlay,
// the palette's hints and its rows' keystrokes draw them. The two looks differ only in their
// measures, font and colours.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <string>
#include <string_view>

namespace app {

struct KeyCapLook {
  float size = 22;  // the height and the least width
  float padding = 6;
  float radius = 5;
  ui::Pixels text_size = ui::px(11.5f);
  std::string font;
  bool medium = false;
  ui::Rgba background, border, text;
};

// The shortcuts overlay's cap: 22 high, in the code font at 11.5/15 of the base size, on the
// subtle surface with the border colour and the muted text.
KeyCapLook shortcut_key_cap_look(const ViewColors& colors, std::string_view code_font);
// The palette's cap: 18 high, in the interface font at a fixed 10.5 px, weight 500.
KeyCapLook palette_key_cap_look(const ViewColors& colors, std::string_view ui_font);

ui::AnyElement key_cap(std::string label, const KeyCapLook& look);

}  // namespace app
