#include "app/src/views/composer/picker_elements.h"

#include "app/src/settings/theme.h"
#include "ui/src/ui.h"

namespace app {

ui::Div menu_row(std::string id, bool selected, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .gap(ui::px(6))
      .h(ui::px(28))
      .px(ui::px(8))
      .rounded(ui::px(7))
      .text_size(c.text_size(14))
      .cursor_pointer()
      .min_w(ui::px(0))
      .when(selected, [&](ui::Div d) { return std::move(d).bg(c.sidebar.selected); })
      .when(!selected, [&](ui::Div d) {
        return std::move(d).hover([h = c.hover_overlay](auto s) { return s.bg(h); });
      });
}

ui::Div popover_frame(std::string id, const Theme& theme) {
  const ThemeColors& t = theme.colors;
  return ui::div()
      .id(std::move(id))
      .occlude()
      .absolute()
      .bottom(ui::px(36))
      .flex()
      .flex_col()
      .p(ui::px(6))
      .rounded(ui::px(12))
      .border_1()
      .border_color(t.border_strong)
      .bg(t.surface_raised)
      .shadows({ui::BoxShadow{ui::Rgba{0, 0, 0, 0.12f}, ui::Point{ui::px(0), ui::px(8)}, ui::px(30),
                              ui::px(0)},
                ui::BoxShadow{ui::Rgba{0, 0, 0, 0.06f}, ui::Point{ui::px(0), ui::px(2)}, ui::px(8),
                              ui::px(0)}});
}

ui::AnyElement pill_label(std::string text, const ViewColors& c) {
  return ui::div()
      .px(ui::px(8))
      .pt(ui::px(4))
      .pb(ui::px(6))
      .text_size(c.text_size(11.5f))
      .font_weight(ui::FontWeight::Medium)
      .text_color(c.faint_text)
      .child(ui::text(std::move(text)));
}

ui::Div picker_row(std::string id, bool selected, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .flex_grow(0)
      .flex_shrink_0()
      .items_center()
      .gap(ui::px(10))
      .min_h(ui::px(30))
      .px(ui::px(10))
      .rounded(ui::px(7))
      .text_size(c.text_size(14.5f))
      .text_color(c.text)
      .cursor_pointer()
      .when(selected, [&](ui::Div d) { return std::move(d).bg(c.hover_overlay); })
      .hover([h = c.hover_overlay](auto s) { return s.bg(h); });
}

}  // namespace app
