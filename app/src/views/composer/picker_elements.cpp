/*
 * Builds the shared popover frame, an absolutely placed column held by its bottom edge so that
 * more content extends it upward; the caller adds position, width and children.
 */
#include "app/src/views/composer/picker_elements.h"

#include "app/src/settings/theme.h"
#include "ui/src/ui.h"

namespace app {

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
      .shadows(raised_shadows());
}

}  // namespace app
