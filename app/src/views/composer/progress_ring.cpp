/*
 * Draws the gauge as two stroked polylines on a canvas: a closed circle for the track, then an
 * open arc for the used part, both from the same point function.
 */
#include "app/src/views/composer/progress_ring.h"

#include "ui/src/ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app {

namespace {

constexpr int kSegments = 64;
constexpr float kRadius = 6;
constexpr float kStroke = 2;

struct RingPaint {
  ui::Rgba track;
  ui::Rgba fill;
  float fraction = 0;
};

void paint_ring(const RingPaint& ring, const ui::Bounds& b, ui::Window& window) {
  if (!window.painting()) return;
  const float cx = b.origin.x.f() + b.size.width.f() / 2;
  const float cy = b.origin.y.f() + b.size.height.f() / 2;
  window.painter().path(
      ui::PathStroke{.points = progress_ring_points(1, kSegments, cx, cy, kRadius),
                     .closed = true,
                     .width = ui::px(kStroke),
                     .color = ring.track});
  // Written as a negated comparison so that NaN, like zero, leaves only the track.
  if (!(ring.fraction > 0)) return;
  const float f = std::min(ring.fraction, 1.0f);
  // Scales the segments with the arc, so it is as smooth as the track: 25 percent gives 16 of the
  // 64, and 1 percent rounds up from 0.64 to 1.
  const int n = std::max(1, static_cast<int>(std::ceil(kSegments * f)));
  window.painter().path(ui::PathStroke{.points = progress_ring_points(f, n, cx, cy, kRadius),
                                       .closed = false,
                                       .width = ui::px(kStroke),
                                       .color = ring.fill});
}

}  // namespace

// Needs n of at least 1, as the angle is divided by it. For a quarter turn the last angle is half
// of pi, which gives (cx + r, cy), the rightmost point.
std::vector<ui::Point> progress_ring_points(float fraction, int n, float cx, float cy, float r) {
  std::vector<ui::Point> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  const float turn = 2 * std::numbers::pi_v<float>;
  for (int i = 0; i <= n; ++i) {
    const float a = fraction * turn * static_cast<float>(i) / static_cast<float>(n);
    points.push_back(ui::Point{ui::px(cx + r * std::sin(a)), ui::px(cy - r * std::cos(a))});
  }
  return points;
}

ui::AnyElement progress_ring(float percent, const ViewColors& c) {
  // The colour is chosen from the raw percent and only the arc is clamped, so 150 gives a full
  // ring in the danger colour.
  RingPaint ring{.track = c.border,
                 .fill = percent >= 80 ? c.danger : c.accent,
                 .fraction = std::clamp(percent, 0.0f, 100.0f) / 100};
  return ui::canvas(
             {}, [ring](const ui::Bounds& b, ui::Window& w, ui::App&) { paint_ring(ring, b, w); })
      .size(ui::px(16))
      .flex_shrink_0();
}

}  // namespace app
