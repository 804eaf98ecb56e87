/*
 * Gives lengths a type of their own, so a bare float cannot slip into layout arithmetic, and
 * builds points, sizes, per-side and per-corner values and rectangles from it. px wraps a float
 * and f() takes it out again. A rectangle stores only its origin and size; the far edges are
 * computed from them on each call. Negative sizes can be formed, and empty() counts them as empty.
 */
#pragma once
// Logical-pixel geometry shared by layout, hit testing, painting and the renderer.

#include <algorithm>
#include <cmath>
#include <compare>

namespace ui {

// A length in logical pixels (device pixels = logical × the window's scale factor).
struct Pixels {
  float value = 0;

  constexpr Pixels() = default;
  constexpr explicit Pixels(float v) : value(v) {}
  constexpr float f() const { return value; }

  constexpr Pixels operator+(Pixels o) const { return Pixels{value + o.value}; }
  constexpr Pixels operator-(Pixels o) const { return Pixels{value - o.value}; }
  constexpr Pixels operator-() const { return Pixels{-value}; }
  constexpr Pixels operator*(float k) const { return Pixels{value * k}; }
  constexpr Pixels operator/(float k) const { return Pixels{value / k}; }
  // Dividing a length by a length cancels the unit, so the answer is a plain ratio: px(30) /
  // px(20) is 1.5f.
  constexpr float operator/(Pixels o) const { return value / o.value; }
  constexpr Pixels& operator+=(Pixels o) {
    value += o.value;
    return *this;
  }
  constexpr Pixels& operator-=(Pixels o) {
    value -= o.value;
    return *this;
  }
  constexpr Pixels& operator*=(float k) {
    value *= k;
    return *this;
  }
  constexpr auto operator<=>(const Pixels&) const = default;
  constexpr bool operator==(const Pixels&) const = default;

  // Halves go away from zero, as std::round does: 2.5 becomes 3 and -2.5 becomes -3.
  Pixels round() const { return Pixels{std::round(value)}; }
  Pixels floor() const { return Pixels{std::floor(value)}; }
  Pixels ceil() const { return Pixels{std::ceil(value)}; }
  Pixels abs() const { return Pixels{std::fabs(value)}; }
};

constexpr Pixels operator*(float k, Pixels p) { return Pixels{k * p.value}; }
constexpr Pixels px(float v) { return Pixels{v}; }
constexpr Pixels min(Pixels a, Pixels b) { return a < b ? a : b; }
constexpr Pixels max(Pixels a, Pixels b) { return a < b ? b : a; }
// The lower bound is applied last, so it wins when the bounds cross: clamping 5 between 10 and 3
// takes min(5, 3) = 3, then max(10, 3) = 10.
constexpr Pixels clamp(Pixels v, Pixels lo, Pixels hi) { return max(lo, min(v, hi)); }

// A length relative to the window's root font size (16 px unless the window says otherwise).
struct Rems {
  float value = 0;
  // With a root size of 16 px, 1.5 rems come to 24 px.
  constexpr Pixels to_pixels(Pixels rem_size) const { return rem_size * value; }
  constexpr bool operator==(const Rems&) const = default;
};
constexpr Rems rems(float v) { return Rems{v}; }

struct Point {
  Pixels x, y;
  constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
  constexpr Point operator*(float k) const { return {x * k, y * k}; }
  constexpr Point& operator+=(Point o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Point& operator-=(Point o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Point&) const = default;
};
constexpr Point point(Pixels x, Pixels y) { return {x, y}; }

struct Size {
  Pixels width, height;
  constexpr Size operator*(float k) const { return {width * k, height * k}; }
  constexpr bool operator==(const Size&) const = default;
  constexpr bool empty() const { return width <= px(0) || height <= px(0); }
};
constexpr Size size(Pixels w, Pixels h) { return {w, h}; }

// Per-side values: padding, margins, border widths, insets.
template <class T = Pixels>
struct Edges {
  // The order is clockwise from the top, and the positional initialisers below rely on it:
  // symmetric(4, 8) gives top 4, right 8, bottom 4, left 8.
  T top{}, right{}, bottom{}, left{};
  static constexpr Edges all(T v) { return {v, v, v, v}; }
  static constexpr Edges symmetric(T vertical, T horizontal) {
    return {vertical, horizontal, vertical, horizontal};
  }
  constexpr bool operator==(const Edges&) const = default;
};

constexpr Pixels horizontal(const Edges<Pixels>& e) { return e.left + e.right; }
constexpr Pixels vertical(const Edges<Pixels>& e) { return e.top + e.bottom; }

// Per-corner values: radii.
template <class T = Pixels>
struct Corners {
  // Clockwise from the top left, so bottom_right comes before bottom_left in a positional
  // initialiser.
  T top_left{}, top_right{}, bottom_right{}, bottom_left{};
  static constexpr Corners all(T v) { return {v, v, v, v}; }
  constexpr bool operator==(const Corners&) const = default;
};

constexpr bool is_zero(const Corners<Pixels>& c) {
  return c.top_left == px(0) && c.top_right == px(0) && c.bottom_right == px(0) &&
         c.bottom_left == px(0);
}

// An axis-aligned rectangle: origin is the top-left corner.
struct Bounds {
  Point origin;
  Size size;

  // `a` must be the top-left corner and `b` the bottom-right one; they are not sorted, and swapped
  // corners give a negative size.
  static constexpr Bounds from_corners(Point a, Point b) { return {a, {b.x - a.x, b.y - a.y}}; }
  constexpr Pixels left() const { return origin.x; }
  constexpr Pixels top() const { return origin.y; }
  constexpr Pixels right() const { return origin.x + size.width; }
  constexpr Pixels bottom() const { return origin.y + size.height; }
  constexpr Point top_left() const { return origin; }
  constexpr Point top_right() const { return {right(), top()}; }
  constexpr Point bottom_left() const { return {left(), bottom()}; }
  constexpr Point bottom_right() const { return {right(), bottom()}; }
  constexpr Point center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
  constexpr bool empty() const { return size.empty(); }

  // Half-open on the far edges so adjacent boxes never both contain a point.
  constexpr bool contains(Point p) const {
    return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom();
  }
  constexpr bool intersects(const Bounds& o) const {
    // Strict comparisons, so boxes that only share an edge do not intersect: 0..10 and 10..20 fail
    // on 10 < 10. A box of zero width strictly inside another still passes, since emptiness is not
    // tested.
    return left() < o.right() && o.left() < right() && top() < o.bottom() && o.top() < bottom();
  }
  constexpr Bounds intersect(const Bounds& o) const {
    Pixels l = max(left(), o.left()), t = max(top(), o.top());
    Pixels r = min(right(), o.right()), b = min(bottom(), o.bottom());
    // Boxes that do not overlap would give a negative extent, which is cut to zero: 0..10 and
    // 20..30 have l = 20 and r = 10, so the result sits at 20 with width 0.
    return {{l, t}, {max(r - l, px(0)), max(b - t, px(0))}};
  }
  // An empty box is not skipped: its origin still stretches the result, so a union gathered from a
  // default Bounds reaches back to (0, 0).
  constexpr Bounds union_with(const Bounds& o) const {
    Pixels l = min(left(), o.left()), t = min(top(), o.top());
    Pixels r = max(right(), o.right()), b = max(bottom(), o.bottom());
    return {{l, t}, {r - l, b - t}};
  }
  constexpr Bounds offset(Point d) const { return {origin + d, size}; }
  constexpr Bounds inset(const Edges<Pixels>& e) const {
    // The origin moves by the full edge even when the size runs out: width 10 with left 8 and
    // right 6 gives width 0, with the origin 8 further right.
    return {{origin.x + e.left, origin.y + e.top},
            {max(size.width - horizontal(e), px(0)), max(size.height - vertical(e), px(0))}};
  }
  constexpr Bounds outset(const Edges<Pixels>& e) const {
    // Unlike inset, the size is not held at zero, so negative edges larger than the box leave a
    // negative size.
    return {{origin.x - e.left, origin.y - e.top},
            {size.width + horizontal(e), size.height + vertical(e)}};
  }
  constexpr Bounds dilate(Pixels d) const { return outset(Edges<Pixels>::all(d)); }
  constexpr bool operator==(const Bounds&) const = default;
};

constexpr Bounds bounds(Point origin, Size size) { return {origin, size}; }

}  // namespace ui
