#include "app/src/views/composer/picker_elements.h"

#include "app/src/settings/theme.h"
#include "ui/src/ui.h"

namespace app {

ui::Div menu_row(std::string id, bool selected, const WindowColors& c) {
  ui::Div row = ui::div()
                    .id(std::move(id))
                    .flex()
                    .items_center()
                    .gap(ui::px(6))
                    .h(ui::px(28))
                    .px(ui::px(8))
                    .rounded(ui::px(7))
                    .text_size(c.text_size(14))
                    .cursor_pointer()
                    .min_w(ui::px(0));
  if (selected) return std::move(row).bg(c.selected);
  return std::move(row).hover([h = c.hover](auto s) { return std::move(s).bg(h); });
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

ui::AnyElement pill_label(std::string text, const WindowColors& c) {
  return ui::div()
      .px(ui::px(8))
      .pt(ui::px(4))
      .pb(ui::px(6))
      .text_size(c.text_size(11.5f))
      .font_weight(ui::FontWeight::Medium)
      .text_color(c.text_faint)
      .child(ui::text(std::move(text)));
}

ui::Div picker_row(std::string id, bool selected, const WindowColors& c) {
  ui::Div row = ui::div()
                    .id(std::move(id))
                    .flex()
                    .items_center()
                    .gap(ui::px(8))
                    .px(ui::px(8))
                    .rounded(ui::px(7))
                    .text_size(c.text_size(14))
                    .cursor_pointer();
  if (selected) return std::move(row).bg(c.selected);
  return std::move(row).hover([h = c.hover](auto s) { return std::move(s).bg(h); });
}

}  // namespace app
