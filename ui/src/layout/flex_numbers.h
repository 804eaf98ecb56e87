#pragma once
// The numbers of the flex engine: a size is a float where NaN means "not definite" (auto, or a
// fraction of something unknown) and infinity means "unbounded room".

#include <cmath>
#include <limits>
#include <optional>

#include "ui/src/geometry.h"
#include "ui/src/layout/flex.h"
#include "ui/src/style.h"

namespace ui::layout {

inline constexpr float kInf = std::numeric_limits<float>::infinity();

inline bool definite(float v) { return !std::isnan(v); }
// Definite and finite: room that can be divided.
inline bool bounded(float v) { return definite(v) && !std::isinf(v); }
inline bool same_size(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
inline float or_zero(float v) { return definite(v) ? v : 0; }
// `v` within the limits that are definite; the minimum wins over the maximum.
inline float clamp_between(float v, float lo, float hi) {
  if (definite(hi) && v > hi) v = hi;
  if (definite(lo) && v < lo) v = lo;
  return v;
}
// The least available height a layout holds for once it also needs `from` (NaN: only the
// height it was asked at, which no bound widens).
inline float holds_from(float held, float from) {
  if (std::isnan(held) || std::isnan(from)) return NAN;
  return std::max(held, from);
}
inline std::optional<Pixels> as_pixels(float v) {
  if (!bounded(v)) return std::nullopt;
  return px(v);
}

// The sides of Edges<> in the engine's order: left, top, right, bottom (x sides at 0 and 2).
template <class T>
T edge(const Edges<T>& e, int i) {
  switch (i) {
    case 0: return e.left;
    case 1: return e.top;
    case 2: return e.right;
    default: return e.bottom;
  }
}

// Inline: every step of the flex algorithm resolves lengths, many per item.
inline float LayoutEngine::resolve(const Length& l, float parent) const {
  switch (l.kind) {
    case Length::Auto: return NAN;
    case Length::Px: return l.value;
    case Length::Rem: return l.value * rem_;
    case Length::Fraction: return bounded(parent) ? parent * l.value : NAN;
  }
  return NAN;
}

}  // namespace ui::layout
