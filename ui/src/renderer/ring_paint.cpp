#include "ui/src/renderer/ring_paint.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/src/paint.h"
#include "ui/src/renderer/cairo_placement.h"
#include "ui/src/renderer/cairo_shapes.h"

namespace ui {

namespace {

// Places are taken in 256ths of a device pixel, as cairo takes them, so that a border lands on
// the same pixels, and covers them as much, wherever in the image it is painted.
constexpr int64_t kSub = 256;
// Past this many bytes of masks kept, they start again.
constexpr std::size_t kMaxMaskBytes = std::size_t(1) << 20;
// A corner reaching further in than this many device pixels (a large circle) is left to cairo,
// so that no one mask is large.
constexpr int64_t kMaxReach = 48 * kSub;

int64_t floor_div(int64_t a) { return a >= 0 ? a / kSub : -((-a + kSub - 1) / kSub); }
int64_t ceil_div(int64_t a) { return -floor_div(-a); }
int64_t quantized(double v) { return std::llround(v * double(kSub)); }

// One axis of a mask: the pixels it spans, relative to the pixel the box's edge falls in, and
// where the edge lies within it. `far` is the right or bottom edge, `fraction` where the edge
// falls in its pixel and `reach` how far in from the edge the mask goes.
struct Axis {
  int64_t first = 0, end = 0;
  double edge = 0;
};

Axis mask_axis(bool far, int64_t fraction, int64_t reach) {
  Axis a;
  a.first = far ? floor_div(fraction - reach) : 0;
  a.end = far ? ceil_div(fraction) : ceil_div(fraction + reach);
  a.edge = double(fraction - a.first * kSub) / double(kSub);
  return a;
}

// The border's opaque colour as the image holds a pixel of it.
struct Colour {
  uint32_t pixel = 0;
};

// Each channel made a byte as cairo makes one of a colour it is given: first sixteen bits, then
// their upper eight.
Colour opaque(const Rgba& c) {
  auto byte = [](float v) {
    return uint32_t(std::clamp(double(v), 0.0, 1.0) * (65536.0 - 1e-5)) >> 8;
  };
  return {0xff000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b)};
}

// Two channels of a pixel, one to each half word, scaled by `k` out of 255 as cairo rounds.
uint32_t scale_opaque(uint32_t channels, uint32_t k) {
  const uint32_t t = (channels & 0x00ff00ffu) * k + 0x007f007fu;
  return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}
// Two pairs of channels added, each kept within 255.
uint32_t add_saturated(uint32_t a, uint32_t b) {
  uint32_t t = a + b;
  t |= 0x01000100u - ((t >> 8) & 0x00ff00ffu);
  return t & 0x00ff00ffu;
}

// An opaque colour laid over a run of pixels at one coverage out of 255, as cairo lays one over
// the spans it scan-converts: the colour and the pixel blended by the coverage. Each step takes
// two channels to a word, which the compiler takes several pixels at a time.
void blend_run(uint32_t* row, int64_t count, const Colour& c, uint32_t coverage) {
  if (coverage == 0 || count <= 0) return;
  if (coverage == 255) {
    std::fill_n(row, count, c.pixel);
    return;
  }
  const uint32_t own_rb = scale_opaque(c.pixel, coverage);
  const uint32_t own_ag = scale_opaque(c.pixel >> 8, coverage);
  const uint32_t keep = 255 - coverage;
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t pixel = row[i];
    row[i] = add_saturated(own_rb, scale_opaque(pixel, keep)) |
             add_saturated(own_ag, scale_opaque(pixel >> 8, keep)) << 8;
  }
}

// The image's pixels that may be painted: the clip's.
struct Target {
  unsigned char* data = nullptr;
  int stride = 0;
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint32_t* row(int64_t y) const { return reinterpret_cast<uint32_t*>(data + y * stride); }
};

// `mask` laid with its first pixel at (x, y): each run of one coverage at once.
template <class Mask>
void blend_mask(const Target& t, int64_t x, int64_t y, const Mask& mask, const Colour& c) {
  for (int row = 0; row < mask.height; ++row) {
    const int64_t at_y = y + row;
    if (at_y < t.y0 || at_y >= t.y1) continue;
    const uint8_t* coverage = mask.coverage.data() + std::size_t(row) * std::size_t(mask.width);
    const int64_t from = std::max<int64_t>(0, t.x0 - x),
                  to = std::min<int64_t>(mask.width, t.x1 - x);
    for (int64_t col = from; col < to;) {
      int64_t end = col + 1;
      while (end < to && coverage[end] == coverage[col]) ++end;
      blend_run(t.row(at_y) + x + col, end - col, c, coverage[col]);
      col = end;
    }
  }
}

// Where each corner (0 to 3, clockwise from the top left) and each side (4 to 7, the top, right,
// bottom and left) stands, and whether a side's mask is a column across a top or bottom side.
struct Place {
  bool right, bottom, across_rows;
};
constexpr Place kPlaces[] = {{false, false, false}, {true, false, false}, {true, true, false},
                             {false, true, false},  {false, false, true}, {true, false, false},
                             {false, true, true},   {false, false, false}};

}  // namespace

const RingPaint::Mask& RingPaint::mask(const Key& key) {
  if (auto it = masks_.find(key); it != masks_.end()) return it->second;
  if (mask_bytes_ > kMaxMaskBytes) {
    masks_.clear();
    mask_bytes_ = 0;
  }
  const auto [which, radius, width, fx, fy] = key;
  Mask mask;
  // Of a side, one column or row across it is kept.
  const bool side = which >= 4;
  const auto [right, bottom, across_rows] = kPlaces[which];
  const int64_t reach = std::max(radius, width);
  // A side's straight run is taken a few pixels from anything else.
  const int64_t run = ceil_div(width) + 2;
  Axis h = mask_axis(right, fx, reach), v = mask_axis(bottom, fy, reach);
  if (side && across_rows) h = {0, 2 * run + 1, 0.0};
  if (side && !across_rows) v = {0, 2 * run + 1, 0.0};
  const int w = int(h.end - h.first), height = int(v.end - v.first);
  // The ring of a box far larger than the mask, rounded at this corner alone (a side's box has
  // square corners well beyond the mask), filled as cairo fills a whole border.
  const double big = double(w + height) + 8;
  const double r = double(radius) / kSub, border = double(width) / kSub;
  const double left = side && across_rows ? -big : right ? h.edge - big : h.edge;
  const double top = side && !across_rows ? -big : bottom ? v.edge - big : v.edge;
  const double box_width = side && across_rows ? 2 * big + double(w) : big;
  const double box_height = side && !across_rows ? 2 * big + double(height) : big;
  const Bounds outer{{px(float(left)), px(float(top))},
                     {px(float(box_width)), px(float(box_height))}};
  // The box is rounded a little at its corners far from the mask, only so that cairo
  // scan-converts it as it does a rounded border: a ring of straight sides alone it covers by
  // another road, whose pixels on a part of a pixel differ.
  Corners<Pixels> radii = Corners<Pixels>::all(px(1));
  if (!side) {
    Pixels* corner[] = {&radii.top_left, &radii.top_right, &radii.bottom_right, &radii.bottom_left};
    *corner[which] = px(float(r));
  }
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, std::max(w, 1));
  std::vector<unsigned char> pixels(std::size_t(stride) * std::size_t(std::max(height, 1)), 0);
  if (w > 0 && height > 0) {
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_A8, w, height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    ring_path(cr, outer, radii, Edges<Pixels>::all(px(float(border))));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }
  if (side) {
    // One column down the middle of a top or bottom side, one row across a left or right one.
    mask.width = across_rows ? 1 : w;
    mask.height = across_rows ? height : 1;
    for (int i = 0; i < std::max(mask.width, mask.height); ++i)
      mask.coverage.push_back(
          across_rows ? pixels[std::size_t(i) * std::size_t(stride) + std::size_t(run)]
                      : pixels[std::size_t(run) * std::size_t(stride) + std::size_t(i)]);
  } else {
    mask.width = w, mask.height = height;
    for (int row = 0; row < height; ++row)
      mask.coverage.insert(mask.coverage.end(), pixels.begin() + std::ptrdiff_t(row) * stride,
                           pixels.begin() + std::ptrdiff_t(row) * stride + w);
  }
  mask_bytes_ += mask.coverage.size() + sizeof(Key) + sizeof(Mask);
  return masks_[key] = std::move(mask);
}

bool RingPaint::paint(cairo_t* cr, const Quad& q, const Bounds& visible) {
  const Edges<Pixels>& bw = q.border_widths;
  if (q.border_style != BorderStyle::Solid || q.border_color.transparent() ||
      !(bw.top == bw.right && bw.right == bw.bottom && bw.bottom == bw.left) || bw.top <= px(0))
    return false;
  // cairo paints a ring of straight sides as boxes, about as quickly; and a translucent colour
  // it lays on with other roundings than an opaque one.
  if (is_zero(q.radii) || q.border_color.a < 1) return false;
  const std::optional<ImagePlacement> place = image_placement(cr);
  if (!place || place->scale_x != place->scale_y || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
      cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)
    return false;
  cairo_surface_t* surface = place->image;
  const double scale = place->scale_x;
  auto device_x = [&](Pixels x) { return place->x(x.f()); };
  auto device_y = [&](Pixels y) { return place->y(y.f()); };
  const double edges[] = {device_x(q.bounds.left()), device_y(q.bounds.top()),
                          device_x(q.bounds.right()), device_y(q.bounds.bottom())};
  // The clip holds whole device pixels.
  const double clip[] = {device_x(visible.left()), device_y(visible.top()),
                         device_x(visible.right()), device_y(visible.bottom())};
  for (double e : edges)
    if (!(std::fabs(e) < 1e6)) return false;
  for (double e : clip)
    if (!(std::fabs(e) < 1e6) || std::fabs(e - std::round(e)) > 1e-3) return false;
  Target t;
  t.data = cairo_image_surface_get_data(surface);
  t.stride = cairo_image_surface_get_stride(surface);
  t.x0 = std::max<int64_t>(0, std::llround(clip[0]));
  t.y0 = std::max<int64_t>(0, std::llround(clip[1]));
  t.x1 = std::min<int64_t>(cairo_image_surface_get_width(surface), std::llround(clip[2]));
  t.y1 = std::min<int64_t>(cairo_image_surface_get_height(surface), std::llround(clip[3]));
  if (t.data == nullptr) return false;

  const int64_t L = quantized(edges[0]), T = quantized(edges[1]), R = quantized(edges[2]),
                B = quantized(edges[3]);
  const int64_t w = quantized(bw.top.f() * scale);
  const Corners<Pixels> fitted = fit_radii(q.bounds, q.radii);
  const int64_t radius[] = {
      quantized(fitted.top_left.f() * scale), quantized(fitted.top_right.f() * scale),
      quantized(fitted.bottom_right.f() * scale), quantized(fitted.bottom_left.f() * scale)};
  if (w <= 0 || R - L < 2 * w || B - T < 2 * w) return false;
  int64_t reach[4];
  for (int k = 0; k < 4; ++k) {
    reach[k] = std::max(radius[k], w);
    if (reach[k] > kMaxReach) return false;
  }
  // Each corner's mask, and between them the straight sides.
  const int64_t x0 = floor_div(L), x1 = ceil_div(R), y0 = floor_div(T), y1 = ceil_div(B);
  const int64_t tl_x = ceil_div(L + reach[0]), tl_y = ceil_div(T + reach[0]);
  const int64_t tr_x = floor_div(R - reach[1]), tr_y = ceil_div(T + reach[1]);
  const int64_t br_x = floor_div(R - reach[2]), br_y = floor_div(B - reach[2]);
  const int64_t bl_x = ceil_div(L + reach[3]), bl_y = floor_div(B - reach[3]);
  // A box too small for its corners to keep apart is left to cairo.
  if (tl_x > tr_x || bl_x > br_x || tl_y > bl_y || tr_y > br_y) return false;
  if (x1 <= t.x0 || x0 >= t.x1 || y1 <= t.y0 || y0 >= t.y1) return true;

  const Colour c = opaque(q.border_color);
  cairo_surface_flush(surface);
  const int64_t near_x = L - x0 * kSub, far_x = R - floor_div(R) * kSub;
  const int64_t near_y = T - y0 * kSub, far_y = B - floor_div(B) * kSub;
  const int64_t corner_x[] = {x0, tr_x, br_x, x0}, corner_y[] = {y0, y0, br_y, bl_y};
  for (int k = 0; k < 4; ++k)
    blend_mask(t, corner_x[k], corner_y[k],
               mask({k, int(radius[k]), int(w), int(kPlaces[k].right ? far_x : near_x),
                     int(kPlaces[k].bottom ? far_y : near_y)}),
               c);
  // A side is one column (or row) of coverage, laid along it.
  auto side = [&](int which, int64_t fraction, int64_t from, int64_t to, int64_t at) {
    const bool across_rows = kPlaces[which].across_rows;
    const Mask& m =
        mask({which, 0, int(w), across_rows ? 0 : int(fraction), across_rows ? int(fraction) : 0});
    for (int i = 0; i < std::max(m.width, m.height); ++i) {
      const uint32_t coverage = m.coverage[std::size_t(i)];
      if (across_rows) {
        const int64_t y = at + i;
        if (y < t.y0 || y >= t.y1) continue;
        const int64_t a = std::max(from, t.x0), b = std::min(to, t.x1);
        blend_run(t.row(y) + a, b - a, c, coverage);
      } else {
        const int64_t x = at + i;
        if (x < t.x0 || x >= t.x1) continue;
        for (int64_t y = std::max(from, t.y0); y < std::min(to, t.y1); ++y)
          blend_run(t.row(y) + x, 1, c, coverage);
      }
    }
  };
  side(4, near_y, tl_x, tr_x, y0);
  side(6, far_y, bl_x, br_x, floor_div(B) + mask_axis(true, far_y, w).first);
  side(7, near_x, tl_y, bl_y, x0);
  side(5, far_x, tr_y, br_y, floor_div(R) + mask_axis(true, far_x, w).first);
  const int64_t dx0 = std::max(x0, t.x0), dy0 = std::max(y0, t.y0);
  const int64_t dx1 = std::min(x1, t.x1), dy1 = std::min(y1, t.y1);
  cairo_surface_mark_dirty_rectangle(surface, int(dx0), int(dy0), int(dx1 - dx0), int(dy1 - dy0));
  return true;
}

}  // namespace ui
