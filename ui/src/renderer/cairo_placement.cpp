/*
 * Turns a context's matrix and its target's device offset into one scale and move, then uses that
 * to find the whole pixels a box may touch.
 */
#include "ui/src/renderer/cairo_placement.h"

#include <cairo.h>

#include <cmath>

namespace ui {

std::optional<ImagePlacement> image_placement(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return std::nullopt;
  double sx = 0, sy = 0, ox = 0, oy = 0;
  cairo_surface_get_device_scale(target, &sx, &sy);
  cairo_surface_get_device_offset(target, &ox, &oy);
  if (sx != 1 || sy != 1) return std::nullopt;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Rotation, skew, mirroring and a zero scale are all refused.
  if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return std::nullopt;
  return ImagePlacement{target, m.xx, m.yy, m.x0 + ox, m.y0 + oy};
}

std::optional<BoxPixels> box_pixels(const ImagePlacement& place, const Bounds& box) {
  BoxPixels b;
  b.left = place.x(box.left().f());
  b.top = place.y(box.top().f());
  b.right = place.x(box.right().f());
  b.bottom = place.y(box.bottom().f());
  // Written as a negated "less than" so that NaN is refused too; the bound keeps the int
  // conversions below in range.
  if (!(std::fabs(b.left) < 1e6 && std::fabs(b.top) < 1e6 && std::fabs(b.right) < 1e6 &&
        std::fabs(b.bottom) < 1e6))
    return std::nullopt;
  // Edges at 10.25 and 20.5 give x 9 and width 21 + 1 - 9 = 13.
  b.x = int(std::floor(b.left)) - 1;
  b.y = int(std::floor(b.top)) - 1;
  b.width = int(std::ceil(b.right)) + 1 - b.x;
  b.height = int(std::ceil(b.bottom)) + 1 - b.y;
  return b;
}

}  // namespace ui
