/*
 * Builds stop buttons by setting a 10 px filled square inside an icon button; the danger variant
 * calls the general one, then chains its own fill and hover colour onto the result.
 */
#include "app/src/views/stop_button.h"

#include "ui/src/ui.h"

#include <utility>

namespace app {

ui::Div stop_button(std::string id, const IconButtonLook& look, ui::Rgba square,
                    float square_radius) {
  return icon_button(std::move(id), look)
      .child(ui::div().size(ui::px(10)).rounded(ui::px(square_radius)).bg(square));
}

ui::Div danger_stop_button(std::string id, float size, float radius, const ViewColors& c) {
  return stop_button(std::move(id), {.size = size, .radius = radius}, c.danger, 2)
      .bg(c.hover_overlay)
      .hover([h = c.danger_soft](auto s) { return s.bg(h); });
}

}  // namespace app
