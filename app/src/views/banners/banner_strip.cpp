/*
 * Builds the banners' common look in layers: banner_frame makes the tinted box, banner_strip fills
 * it with an icon and a text, and banner_row centres the finished strip and keeps it from
 * shrinking.
 */
#include "app/src/views/banners/banner_strip.h"

#include "app/src/views/controls.h"
#include "ui/src/ui.h"

namespace app {

ui::Div banner_frame(const std::string& id, ui::Rgba tint, const ViewColors& c, float max_width) {
  return ui::div()
      .id(id)
      .w_full()
      .max_w(ui::px(max_width))
      .flex()
      .items_center()
      .gap(ui::px(10))
      .px(ui::px(12))
      .py(ui::px(8))
      .rounded(ui::px(12))
      .border_1()
      .border_color(tint.opacity(0.35f))
      .bg(tint.opacity(0.08f))
      .text_size(c.text_size(13));
}

// The text grows from a basis of 0 with a minimum width of 0, so a long sentence wraps beside the
// icon instead of pushing the strip wider.
ui::Div banner_strip(const std::string& id, Icon which, ui::Rgba tint, std::string text,
                     const ViewColors& c) {
  return banner_frame(id, tint, c)
      .child(icon(which, 14, tint))
      .child(ui::div()
                 .id(id + "-text")
                 .flex_1()
                 .flex_basis(ui::px(0))
                 .min_w(ui::px(0))
                 .line_height(ui::relative(1.45f))
                 .text_color(c.text)
                 .child(ui::text(std::move(text))));
}

ui::AnyElement banner_row(ui::Div strip) {
  return ui::div()
      .flex()
      .justify_center()
      .px(ui::px(24))
      .pb(ui::px(8))
      .flex_shrink_0()
      .child(std::move(strip));
}

}  // namespace app
