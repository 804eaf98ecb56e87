/*
 * Supplies two sets of measures and colours for key caps and the one function that draws a cap
 * from either.
 */
#include "app/src/views/palette/key_cap.h"

#include "ui/src/ui.h"

namespace app {

// The font name is copied into the look, so `code_font` need not outlive the call.
KeyCapLook shortcut_key_cap_look(const ViewColors& c, std::string_view code_font) {
  return {.size = 22,
          .padding = 6,
          .radius = 5,
          .text_size = c.text_size(11.5f),
          .font = std::string(code_font),
          .background = c.surface_subtle,
          .border = c.border,
          .text = c.muted_text};
}

// The text size is fixed in pixels, unlike the other look's, so it stays in proportion to the
// fixed 18 px box.
KeyCapLook palette_key_cap_look(const ViewColors& c, std::string_view ui_font) {
  return {.size = 18,
          .padding = 4,
          .radius = 4,
          .text_size = ui::px(10.5f),
          .font = std::string(ui_font),
          .medium = true,
          .background = c.surface_raised,
          .border = c.border_subtle,
          .text = c.muted_text};
}

// The least width equals the height, so a short label sits in a square, 22 by 22 for the shortcuts
// look, while a longer one widens the box and keeps its padding.
ui::AnyElement key_cap(std::string label, const KeyCapLook& look) {
  return ui::div()
      .flex()
      .flex_none()
      .items_center()
      .justify_center()
      .h(ui::px(look.size))
      .min_w(ui::px(look.size))
      .px(ui::px(look.padding))
      .rounded(ui::px(look.radius))
      .border_1()
      .border_color(look.border)
      .bg(look.background)
      .font_family(look.font)
      .text_size(look.text_size)
      .when(look.medium, [](ui::Div d) { return std::move(d).font_weight(ui::FontWeight::Medium); })
      .text_color(look.text)
      .whitespace_nowrap()
      .child(ui::text(std::move(label)));
}

}  // namespace app
