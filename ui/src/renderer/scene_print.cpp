/*
 * Hashes the fields that decide how a primitive looks into one 64-bit word, with positions taken
 * relative to an origin the caller picks. With the primitive's own place as origin, content that
 * scrolled keeps its print; with (0, 0) the print also tells where it stands. Along the way the
 * coordinates are tested for moving without rounding, and the answer goes back through a flag the
 * caller owns.
 */
#include "ui/src/renderer/scene_print.h"

#include <cmath>

#include "ui/src/text_system_layout.h"

namespace ui {

bool steady(float v) {
  // Scaling by a power of two keeps the digits: 0.5 gives 512 and passes, 0.1 gives about 102.4
  // and fails. The range test must stay ahead of the cast, which is undefined for values an int
  // cannot hold; it also turns away NaN.
  const float scaled = v * 1024.0f;
  // Within 8192 pixels, the scaled value fits an int exactly when it is whole.
  return std::fabs(v) < 8192.0f && scaled == float(int32_t(scaled));
}

Point place_of(const scene::Primitive& primitive) {
  return std::visit(
      [](const auto& v) -> Point {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, scene::Shadow> || std::is_same_v<T, Quad> ||
                      std::is_same_v<T, scene::Image> || std::is_same_v<T, scene::Svg> ||
                      std::is_same_v<T, scene::PushClip>) {
          return v.bounds.origin;
        } else if constexpr (std::is_same_v<T, scene::Text> || std::is_same_v<T, scene::Line> ||
                             std::is_same_v<T, scene::Wrapped>) {
          return v.origin;
        } else if constexpr (std::is_same_v<T, PathStroke>) {
          return v.points.empty() ? Point{} : v.points[0];
        } else {
          return Point{};
        }
      },
      primitive);
}

namespace {

// Adds positions from an origin and lengths, noting whether each is steady.
struct Shape {
  Print p;
  double ox, oy;
  // Refers to the caller's flag and is only ever cleared here, so the caller sets it to true first
  // and may gather several prints into it.
  bool& moves_exactly;

  void length(Pixels v) {
    moves_exactly = moves_exactly && steady(v.f());
    p.add(v);
  }
  void lengths(Pixels a, Pixels b) {
    moves_exactly = moves_exactly && steady(a.f()) && steady(b.f());
    p.add(a.f(), b.f());
  }
  // Steadiness is judged on the coordinate itself, not on its distance from the origin: a point at
  // y 130 with origin 100 adds 30, as it does at 90 with origin 60.
  void position(Point q) {
    moves_exactly = moves_exactly && steady(q.x.f()) && steady(q.y.f());
    // The difference of two floats is exact in a double.
    p.add(double(q.x.f()) - ox);
    p.add(double(q.y.f()) - oy);
  }
  void box(const Bounds& b) {
    position(b.origin);
    lengths(b.size.width, b.size.height);
  }
  void corners(const Corners<Pixels>& r) {
    lengths(r.top_left, r.top_right);
    lengths(r.bottom_right, r.bottom_left);
  }
};

}  // namespace

uint64_t ShapePrinter::print(const scene::Primitive& primitive, double ox, double oy,
                             bool& moves_exactly) const {
  Shape s{{}, ox, oy, moves_exactly};
  // The kind goes in first, so that two kinds with equal fields print differently.
  s.p.add(uint64_t(primitive.index()));
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, scene::Shadow>) {
          s.box(v.bounds);
          s.corners(v.radii);
          s.p.add(v.shadow.color);
          s.lengths(v.shadow.offset.x, v.shadow.offset.y);
          s.lengths(v.shadow.blur, v.shadow.spread);
        } else if constexpr (std::is_same_v<T, Quad>) {
          s.box(v.bounds);
          s.p.add(v.background.color);
          if (v.background.gradient) {
            s.p.add(v.background.gradient->angle);
            for (const GradientStop& stop : v.background.gradient->stops) {
              s.p.add(stop.position);
              s.p.add(stop.color);
            }
          }
          s.lengths(v.border_widths.top, v.border_widths.right);
          s.lengths(v.border_widths.bottom, v.border_widths.left);
          s.p.add(v.border_color);
          s.p.add(uint64_t(v.border_style));
          s.corners(v.radii);
        } else if constexpr (std::is_same_v<T, scene::Text>) {
          // Shaped text is told apart by address, not by its words. Holding the pointer keeps that
          // address from being reused by other text while prints naming it are still compared.
          s.p.add(static_cast<const void*>(v.layout.get()));
          s.position(v.origin);
          s.length(v.layout->line_height());
          s.lengths(v.layout->size().width, v.layout->size().height);
          if (held) held->push_back(v.layout);
        } else if constexpr (std::is_same_v<T, scene::Line> || std::is_same_v<T, scene::Wrapped>) {
          s.p.add(static_cast<const void*>(v.line.get()));
          s.position(v.origin);
          s.length(v.line_height);
          if (held) held->push_back(v.line);
        } else if constexpr (std::is_same_v<T, scene::Image>) {
          // With a new nonce for each frame, a picture matches nothing in the frame before, so its
          // bounds need not be added.
          s.p.add(frame_nonce);
        } else if constexpr (std::is_same_v<T, scene::Svg>) {
          s.p.add(std::string_view(v.source));
          s.box(v.bounds);
          s.p.add(v.color);
          s.p.add(v.rotation);
        } else if constexpr (std::is_same_v<T, PathStroke>) {
          for (const Point& q : v.points) s.position(q);
          s.p.add(uint64_t(v.closed));
          s.length(v.width);
          s.p.add(v.color);
          // The flag tells a path without a fill from one with a fill.
          s.p.add(uint64_t(v.fill.has_value()));
          if (v.fill) s.p.add(*v.fill);
        }
      },
      primitive);
  return s.p.h;
}

// The clip's scroll id and offset are left out; a caller that needs the id adds it.
uint64_t ShapePrinter::clip(const scene::PushClip& clip, double ox, double oy,
                            bool& moves_exactly) const {
  Shape s{{}, ox, oy, moves_exactly};
  s.box(clip.bounds);
  s.corners(clip.radii);
  return s.p.h;
}

}  // namespace ui
