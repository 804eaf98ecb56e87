/*
 * Picks the painter by the primitive's type: a layout paints itself at its origin, a line also
 * needs its line height.
 */
#include "ui/src/renderer/cairo_text_paint.h"

#include <cairo.h>

#include "ui/src/text_system.h"
#include "ui/src/text_system_layout.h"

namespace ui {

void paint_text(cairo_t* cr, const scene::Primitive& text) {
  std::visit(
      [&](const auto& p) {
        using T = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<T, scene::Text>) {
          // Drops any path left on the context, so that it cannot join what is drawn next.
          cairo_new_path(cr);
          p.layout->paint(cr, p.origin);
        } else if constexpr (std::is_same_v<T, scene::Line> || std::is_same_v<T, scene::Wrapped>) {
          cairo_new_path(cr);
          p.line->paint(cr, p.origin, p.line_height);
        }
      },
      text);
}

}  // namespace ui
