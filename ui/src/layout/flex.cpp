#include "ui/src/layout/flex.h"

#include <algorithm>

#include "ui/src/layout/flex_numbers.h"

namespace ui::layout {

void LayoutEngine::clear() {
  nodes_.clear();
  children_.clear();
  measures_.clear();
}

NodeId LayoutEngine::add(const LayoutStyle* style, std::span<const NodeId> children) {
  Node n{};
  n.style = style;
  n.first_child = uint32_t(children_.size());
  n.child_count = uint32_t(children.size());
  children_.insert(children_.end(), children.begin(), children.end());
  nodes_.push_back(n);
  return NodeId(nodes_.size() - 1);
}

NodeId LayoutEngine::add_measured(const LayoutStyle* style, MeasureFn measure, HeightRoom room) {
  Node n{};
  n.style = style;
  n.measure = int32_t(measures_.size());
  n.measure_reads_height_room = room == HeightRoom::Read;
  measures_.push_back(std::move(measure));
  nodes_.push_back(n);
  return NodeId(nodes_.size() - 1);
}

void LayoutEngine::compute(NodeId root, Size available) {
  const LayoutStyle& s = *nodes_[root].style;
  const float avail_w = available.width.f(), avail_h = available.height.f();
  float known_w = resolve(s.width, avail_w), known_h = resolve(s.height, avail_h);
  if (definite(known_w))
    known_w = clamp_between(known_w, resolve(s.min_width, avail_w), resolve(s.max_width, avail_w));
  if (definite(known_h))
    known_h =
        clamp_between(known_h, resolve(s.min_height, avail_h), resolve(s.max_height, avail_h));
  Sz sz = layout(root, known_w, known_h, avail_w, avail_h, true);
  Node& n = nodes_[root];
  n.x = 0;
  n.y = 0;
  n.w = sz.w;
  n.h = sz.h;
}

Size LayoutEngine::compute_at_width(NodeId root, Pixels width) {
  const LayoutStyle& s = *nodes_[root].style;
  const float w = width.f();
  Sz sz = layout(root, w, resolve(s.height, NAN), w, kInf, true);
  Node& n = nodes_[root];
  n.x = 0;
  n.y = 0;
  n.w = sz.w;
  n.h = sz.h;
  return {px(sz.w), px(sz.h)};
}

Bounds LayoutEngine::bounds(NodeId id) const {
  const Node& n = nodes_[id];
  return {{px(n.x), px(n.y)}, {px(n.w), px(n.h)}};
}

Size LayoutEngine::content_size(NodeId id) const {
  const Node& n = nodes_[id];
  return {px(n.content_w), px(n.content_h)};
}

LayoutEngine::Sz LayoutEngine::layout(NodeId id, float known_w, float known_h, float avail_w,
                                      float avail_h, bool perform) {
  {
    Node& n = nodes_[id];
    auto asked_at = [&](const Cache& c) {
      return c.valid && same_size(c.known_w, known_w) && same_size(c.known_h, known_h) &&
             same_size(c.avail_w, avail_w);
    };
    if (asked_at(n.performed) && same_size(n.performed.avail_h, avail_h)) {
      holds_from_h_ = n.performed.holds_from_h;
      return {n.performed.w, n.performed.h};
    }
    if (!perform) {
      for (const Cache& c : n.measured)
        if (asked_at(c) && (same_size(c.avail_h, avail_h) || avail_h >= c.holds_from_h)) {
          holds_from_h_ = c.holds_from_h;
          return {c.w, c.h};
        }
    }
  }
  // Sizing alone needs no look inside a box whose both sides are already fixed.
  if (!perform && definite(known_w) && definite(known_h)) {
    holds_from_h_ = -kInf;
    return {known_w, known_h};
  }
  const Sz out = nodes_[id].measure >= 0
                     ? measure_leaf(nodes_[id], known_w, known_h, avail_w, avail_h)
                     : layout_flex(id, known_w, known_h, avail_w, avail_h, perform);
  // A bound above the height asked at would claim heights never tried.
  if (!(holds_from_h_ <= avail_h)) holds_from_h_ = NAN;
  Node& n = nodes_[id];
  Cache c{known_w, known_h, avail_w, avail_h, out.w, out.h, holds_from_h_, true};
  if (perform) {
    n.performed = c;
    if (n.measure >= 0) {
      n.content_w = out.w;
      n.content_h = out.h;
    }
  } else {
    n.measured[1] = n.measured[0];
    n.measured[0] = c;
  }
  return out;
}

// A leaf's content measured inside its padding and border; a known side is kept as given.
LayoutEngine::Sz LayoutEngine::measure_leaf(const Node& n, float known_w, float known_h,
                                            float avail_w, float avail_h) {
  // Both sides fixed leave the content nothing to say: a leaf placed at the size it was
  // measured for keeps that size.
  if (definite(known_w) && definite(known_h)) {
    holds_from_h_ = -kInf;
    return {known_w, known_h};
  }
  const LayoutStyle& s = *n.style;
  const float width_basis = definite(known_w) ? known_w : avail_w;
  const float pw = or_zero(resolve(s.padding.left, width_basis)) +
                   or_zero(resolve(s.padding.right, width_basis)) + s.border.left.f() +
                   s.border.right.f();
  const float ph = or_zero(resolve(s.padding.top, width_basis)) +
                   or_zero(resolve(s.padding.bottom, width_basis)) + s.border.top.f() +
                   s.border.bottom.f();
  auto inner = [](float v, float pad) { return definite(v) ? std::max(0.f, v - pad) : v; };
  Size m =
      measures_[size_t(n.measure)](as_pixels(inner(known_w, pw)), as_pixels(inner(known_h, ph)),
                                   as_pixels(inner(avail_w, pw)), as_pixels(inner(avail_h, ph)));
  Sz out;
  out.w = definite(known_w) ? known_w
                            : clamp_between(m.width.f() + pw, resolve(s.min_width, NAN),
                                            resolve(s.max_width, NAN));
  out.h = definite(known_h) ? known_h
                            : clamp_between(m.height.f() + ph, resolve(s.min_height, NAN),
                                            resolve(s.max_height, NAN));
  holds_from_h_ = n.measure_reads_height_room ? NAN : -kInf;
  return out;
}

// An absolutely positioned child, placed by its insets inside the parent's padding box (sized
// `w` by `h` with the border); without insets it sits where the parent's content starts. Its
// width is fitted to the room the insets leave; its height is fixed by both vertical insets or
// else taken from its content.
void LayoutEngine::layout_absolute(NodeId parent, NodeId c, float w, float h) {
  const LayoutStyle& ps = *nodes_[parent].style;
  const LayoutStyle& cs = *nodes_[c].style;
  const float border_left = ps.border.left.f(), border_top = ps.border.top.f();
  const float block_w = w - border_left - ps.border.right.f();
  const float block_h = h - border_top - ps.border.bottom.f();
  const float left = resolve(cs.inset.left, block_w), right = resolve(cs.inset.right, block_w);
  const float top = resolve(cs.inset.top, block_h), bottom = resolve(cs.inset.bottom, block_h);
  float m[4];
  for (int i = 0; i < 4; ++i) m[i] = or_zero(resolve(edge(cs.margin, i), block_w));
  float width = resolve(cs.width, block_w), height = resolve(cs.height, block_h);
  // Insets on both sides fix the size left between them.
  if (!definite(width) && definite(left) && definite(right))
    width = std::max(0.f, block_w - left - right - m[0] - m[2]);
  if (!definite(height) && definite(top) && definite(bottom))
    height = std::max(0.f, block_h - top - bottom - m[1] - m[3]);
  if (definite(width))
    width = clamp_between(width, resolve(cs.min_width, block_w), resolve(cs.max_width, block_w));
  if (definite(height))
    height =
        clamp_between(height, resolve(cs.min_height, block_h), resolve(cs.max_height, block_h));
  const float room_w = definite(width) ? width
                       : definite(left)
                           ? block_w - left - m[0] - m[2] - (definite(right) ? right : 0)
                           : block_w;
  // A height the insets leave open is the content's: the containing block neither stretches
  // nor squeezes it, so a popover hung from one edge of a short row keeps all its rows.
  const float room_h = definite(height) ? height : kInf;
  const Sz content = layout(c, width, height, std::max(0.f, room_w), std::max(0.f, room_h), false);
  const float final_w = definite(width) ? width : content.w;
  const float final_h = definite(height) ? height : content.h;
  layout(c, final_w, final_h, final_w, final_h, true);
  const float pad_left = or_zero(resolve(ps.padding.left, w));
  const float pad_top = or_zero(resolve(ps.padding.top, w));
  const float x = definite(left)    ? border_left + left + m[0]
                  : definite(right) ? border_left + block_w - right - m[2] - final_w
                                    : border_left + pad_left + m[0];
  const float y = definite(top)      ? border_top + top + m[1]
                  : definite(bottom) ? border_top + block_h - bottom - m[3] - final_h
                                     : border_top + pad_top + m[1];
  Node& n = nodes_[c];
  n.x = x;
  n.y = y;
  n.w = final_w;
  n.h = final_h;
}

}  // namespace ui::layout
