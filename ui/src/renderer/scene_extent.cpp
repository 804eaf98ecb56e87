/*
 * Covers what a primitive may paint with a box in logical pixels, the rule picked at compile time
 * by the type the variant holds. Callers turn the box into tiles, so one too large costs needless
 * repainting, while one too small would leave stale pixels behind.
 */
#include "ui/src/renderer/scene_extent.h"

#include "ui/src/text_system_layout.h"

namespace ui {

std::optional<Bounds> scene_extent(const scene::Primitive& primitive) {
  return std::visit(
      [](const auto& p) -> std::optional<Bounds> {
        using T = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<T, scene::Shadow>) {
          // A negative spread counts as zero, so it takes nothing off the blur's reach: blur 10
          // with spread -4 gives 15 + 0 + 1 = 16 pixels.
          Pixels reach = p.shadow.blur * 1.5f + max(p.shadow.spread, px(0)) + px(1);
          return p.bounds.offset(p.shadow.offset).dilate(reach);
        } else if constexpr (std::is_same_v<T, Quad> || std::is_same_v<T, scene::Image>) {
          return p.bounds;
        } else if constexpr (std::is_same_v<T, scene::Svg>) {
          // Any rotation stays inside the circle around the box.
          Pixels r = max(p.bounds.size.width, p.bounds.size.height) / 2;
          return p.bounds.dilate(r);
        } else if constexpr (std::is_same_v<T, scene::Text>) {
          // Glyphs may reach a little past the layout box (italics, accents).
          return Bounds{p.origin, p.layout->size()}.dilate(p.layout->line_height());
        } else if constexpr (std::is_same_v<T, scene::Line> || std::is_same_v<T, scene::Wrapped>) {
          Size size = {p.line->width(), p.line_height};
          if constexpr (std::is_same_v<T, scene::Wrapped>) size = p.line->size(p.line_height);
          return Bounds{p.origin, size}.dilate(p.line_height);
        } else if constexpr (std::is_same_v<T, PathStroke>) {
          Bounds box{p.points[0], {}};
          for (const Point& q : p.points) box = box.union_with(Bounds{q, {}});
          // A stroke reaches half its width to either side of its path; the other half leaves room
          // for joins.
          return box.dilate(p.width);
        } else {
          return std::nullopt;
        }
      },
      primitive);
}

}  // namespace ui
