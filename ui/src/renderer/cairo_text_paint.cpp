#include "ui/src/renderer/cairo_text_paint.h"

#include <cairo.h>

#include "ui/src/renderer/scene_extent.h"
#include "ui/src/text_system.h"
#include "ui/src/text_system_layout.h"

namespace ui {

namespace {

// Whether painting the shaped text goes through pango, so that it must not run beside another
// paint that does: only a row the text system could not record, once the text is readied.
template <class Shaped>
bool needs_pango(const Shaped& shaped) {
  return !shaped.paints_without_pango();
}

}  // namespace

void TextPaint::prepare(const std::vector<scene::Primitive>& primitives, const Bounds& area) {
  for (const scene::Primitive& primitive : primitives) {
    if (auto extent = scene_extent(primitive); extent && !extent->intersects(area)) continue;
    if (const auto* text = std::get_if<scene::Text>(&primitive)) {
      text->layout->prepare_paint();
    } else if (const auto* line = std::get_if<scene::Line>(&primitive)) {
      line->line->prepare_paint();
    } else if (const auto* wrapped = std::get_if<scene::Wrapped>(&primitive)) {
      wrapped->line->prepare_paint();
    }
  }
}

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
