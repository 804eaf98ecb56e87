#include "app/src/views/controls.h"

#include "ui/src/ui.h"

namespace app {

ui::Div icon_button(std::string id, std::string glyph, const WindowColors& c) {
  return ui::div()
      .id(std::move(id))
      .w(ui::px(28))
      .h(ui::px(28))
      .flex()
      .items_center()
      .justify_center()
      .rounded(ui::px(6))
      .cursor_pointer()
      .text_color(c.text_muted)
      .hover([&](auto s) { return s.bg(c.hover); })
      .child(ui::text(std::move(glyph)));
}

ui::Div sidebar_row_base(std::string id) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .gap(ui::px(6))
      .h(ui::px(32))
      .pl(ui::px(10))
      .pr(ui::px(4))
      .rounded(ui::px(8))
      .cursor_pointer();
}

}  // namespace app
