/*
 * Builds rounded box and border outlines from radii fitted to the box, and blurs 8-bit coverage
 * with repeated running averages along rows and columns. The path functions only add to the
 * context's path; filling it is left to the caller.
 */
#include "ui/src/renderer/cairo_shapes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ui {

Corners<Pixels> fit_radii(const Bounds& bounds, const Corners<Pixels>& radii) {
  // A 40 by 20 box limits a radius of 16 to 10. The floor of 0 keeps the clamp's range valid for a
  // box of negative size.
  Pixels limit = max(min(bounds.size.width, bounds.size.height) / 2, px(0));
  auto fit = [&](Pixels r) { return clamp(r, px(0), limit); };
  return {fit(radii.top_left), fit(radii.top_right), fit(radii.bottom_right),
          fit(radii.bottom_left)};
}

void rounded_rect_path(cairo_t* cr, const Bounds& bounds, const Corners<Pixels>& radii) {
  Corners<Pixels> r = fit_radii(bounds, radii);
  double l = bounds.left().f(), t = bounds.top().f(), rt = bounds.right().f(),
         b = bounds.bottom().f();
  if (is_zero(r)) {
    cairo_rectangle(cr, l, t, rt - l, b - t);
    return;
  }
  constexpr double kQuarter = M_PI / 2;
  // Without a new sub-path, cairo would draw a line from the current point to the first arc.
  cairo_new_sub_path(cr);
  double tl = r.top_left.f(), tr = r.top_right.f(), br = r.bottom_right.f(), bl = r.bottom_left.f();
  // With y pointing down, growing angles run clockwise: this arc goes from the left edge to the
  // top edge, and cairo joins each following arc with a straight line.
  cairo_arc(cr, l + tl, t + tl, tl, 2 * kQuarter, 3 * kQuarter);
  cairo_arc(cr, rt - tr, t + tr, tr, 3 * kQuarter, 4 * kQuarter);
  cairo_arc(cr, rt - br, b - br, br, 0, kQuarter);
  cairo_arc(cr, l + bl, b - bl, bl, kQuarter, 2 * kQuarter);
  cairo_close_path(cr);
}

void ring_path(cairo_t* cr, const Bounds& bounds, const Corners<Pixels>& radii,
               const Edges<Pixels>& w) {
  const Corners<Pixels> r = fit_radii(bounds, radii);
  // Each corner loses the wider of its two sides: radius 8 with top 1 and left 3 leaves 5. A
  // border as wide as the radius leaves a square inner corner.
  const Corners<Pixels> inner{max(r.top_left - max(w.top, w.left), px(0)),
                              max(r.top_right - max(w.top, w.right), px(0)),
                              max(r.bottom_right - max(w.bottom, w.right), px(0)),
                              max(r.bottom_left - max(w.bottom, w.left), px(0))};
  rounded_rect_path(cr, bounds, r);
  rounded_rect_path(cr, bounds.inset(w), inner);
}

namespace {

// One box pass of radius r along rows (step 1) or columns (step stride), in place.
void box_pass(uint8_t* data, int count, int length, int line_step, int step, int r,
              std::vector<uint8_t>& scratch) {
  if (r <= 0) return;
  scratch.resize(size_t(length));
  int window = 2 * r + 1;
  for (int line = 0; line < count; ++line) {
    uint8_t* p = data + std::ptrdiff_t(line) * line_step;
    int sum = 0;
    // The window around the first pixel; places outside the line count as 0, so coverage fades at
    // the buffer's edges.
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < length) ? p[std::ptrdiff_t(i) * step] : 0;
    for (int i = 0; i < length; ++i) {
      // Results wait in `scratch` because the sum must later subtract the original values, which
      // writing in place would have replaced. Adding half the window rounds to nearest.
      scratch[size_t(i)] = uint8_t((sum + window / 2) / window);
      int out = i - r, in = i + r + 1;
      if (out >= 0) sum -= p[std::ptrdiff_t(out) * step];
      if (in < length) sum += p[std::ptrdiff_t(in) * step];
    }
    for (int i = 0; i < length; ++i) p[std::ptrdiff_t(i) * step] = scratch[size_t(i)];
  }
}

}  // namespace

void blur_alpha(uint8_t* data, int width, int height, int stride, float sigma) {
  if (sigma <= 0) return;
  // Box width for three passes from the usual gaussian approximation.
  int d = int(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
  // A sigma of 4 gives d 8, so r is 4 and the window 9 pixels. At least 1, so that a small sigma
  // still blurs.
  int r = std::max(d / 2, 1);
  std::vector<uint8_t> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    box_pass(data, height, width, stride, 1, r, scratch);
    box_pass(data, width, height, 1, stride, r, scratch);
  }
}

}  // namespace ui
