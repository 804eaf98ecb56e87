#include "ui/src/renderer/cairo_text_paint.h"

#include <cairo.h>

#include "ui/src/text_system.h"
#include "ui/src/text_system_layout.h"

namespace ui {

namespace {

// Whether painting the shaped text goes through pango, so that it must not run beside another
// paint that does.
template <class Shaped>
bool needs_pango(const Shaped&) {
  return true;
}

}  // namespace

void TextPaint::prepare(const std::vector<scene::Primitive>&, const Bounds&) {}

void TextPaint::paint(cairo_t* cr, const scene::Primitive& text, bool beside_others) {
  std::visit(
      [&](const auto& p) {
        using T = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<T, scene::Text>) {
          with_pango(beside_others && needs_pango(*p.layout), [&] {
            cairo_new_path(cr);
            p.layout->paint(cr, p.origin);
          });
        } else if constexpr (std::is_same_v<T, scene::Line> || std::is_same_v<T, scene::Wrapped>) {
          with_pango(beside_others && needs_pango(*p.line), [&] {
            cairo_new_path(cr);
            p.line->paint(cr, p.origin, p.line_height);
          });
        }
      },
      text);
}

}  // namespace ui
