/*
 * Builds the styled pieces that the waiting cards put together, without reading or changing any
 * request. Each function takes the theme and returns a fresh element, so a theme change shows on
 * the next render.
 */
#include "app/src/views/cards/card_elements.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

namespace app {

Theme view_theme(ui::Window& window, ui::Context<Root>& cx) {
  return theme_or_default(cx.app(), appearance_of(window.appearance()));
}

// Leaves colours and the click to the caller. Only the text follows the base size: at a font size
// of 16, em15 gives 13.5 * 16 / 15 = 14.4 px, while the height stays 28.
ui::Div card_button(std::string id, std::string label, const Theme& theme) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .h(ui::px(28))
      .px(ui::px(10))
      .rounded(ui::px(7))
      .text_size(em15(theme, 13.5f))
      .font_weight(ui::FontWeight::Medium)
      .cursor_pointer()
      .child(ui::text(std::move(label)));
}

ui::Div needs_input_banner(const Theme& theme) {
  const ViewColors c = view_colors(theme);
  return ui::div()
      .flex()
      .items_center()
      .gap(ui::px(8))
      .child(ui::div()
                 .flex()
                 .items_center()
                 .justify_center()
                 .w(ui::px(12))
                 .h(ui::px(12))
                 .rounded_full()
                 .border_1()
                 .border_color(c.accent)
                 .child(ui::div().w(ui::px(6)).h(ui::px(6)).rounded_full().bg(c.accent)))
      .child(ui::div()
                 .py(ui::px(1))
                 .px(ui::px(6))
                 .rounded(ui::px(5))
                 .bg(c.accent_soft)
                 .text_size(em15(theme, 12.5f))
                 .text_color(c.accent)
                 .child(ui::text("Needs your input")));
}

// A header row that runs short of space must take it from another item, because flex_shrink_0
// keeps this badge at its full width.
ui::Div needs_you_badge(const Theme& theme) {
  const ViewColors c = view_colors(theme);
  return ui::div()
      .id("needs-you")
      .flex()
      .items_center()
      .gap(ui::px(5))
      .h(ui::px(20))
      .px(ui::px(8))
      .rounded_full()
      .bg(c.accent_soft)
      .text_size(em15(theme, 11.5f))
      .text_color(c.accent)
      .flex_shrink_0()
      .child(ui::div().w(ui::px(5)).h(ui::px(5)).rounded_full().bg(c.accent))
      .child(ui::text("Needs you"));
}

// items_start keeps the banner as narrow as its text; the card would shrink the same way, so it
// sits in a full-width wrapper.
ui::AnyElement under_input_banner(ui::AnyElement card, const Theme& theme) {
  return ui::div()
      .flex()
      .flex_col()
      .items_start()
      .gap(ui::px(10))
      .child(needs_input_banner(theme))
      .child(ui::div().w_full().child(std::move(card)));
}

}  // namespace app
