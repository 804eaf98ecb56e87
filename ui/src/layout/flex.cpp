#include "ui/src/layout/flex.h"

#include <algorithm>
#include <limits>

namespace ui::layout {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

bool def(float v) { return !std::isnan(v); }
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
float or0(float v) { return def(v) ? v : 0; }
float clampf(float v, float lo, float hi) {
  if (def(hi) && v > hi) v = hi;
  if (def(lo) && v < lo) v = lo;
  return v;
}
std::optional<Pixels> opt(float v) {
  if (!def(v) || std::isinf(v)) return std::nullopt;
  return px(v);
}

// Edge order of Edges<>: top, right, bottom, left.
template <class T>
T edge(const Edges<T>& e, int i) {
  switch (i) {
    case 0: return e.left;
    case 1: return e.top;
    case 2: return e.right;
    default: return e.bottom;
  }
}

}  // namespace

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

NodeId LayoutEngine::add_measured(const LayoutStyle* style, MeasureFn measure) {
  Node n{};
  n.style = style;
  n.measure = int32_t(measures_.size());
  measures_.push_back(std::move(measure));
  nodes_.push_back(n);
  return NodeId(nodes_.size() - 1);
}

float LayoutEngine::resolve(const Length& l, float parent) const {
  switch (l.kind) {
    case Length::Auto: return NAN;
    case Length::Px: return l.value;
    case Length::Rem: return l.value * rem_;
    case Length::Fraction: return def(parent) && !std::isinf(parent) ? parent * l.value : NAN;
  }
  return NAN;
}

void LayoutEngine::compute(NodeId root, Size available) {
  const LayoutStyle& s = *nodes_[root].style;
  float aw = available.width.f(), ah = available.height.f();
  float kw = resolve(s.width, aw), kh = resolve(s.height, ah);
  kw = def(kw) ? clampf(kw, resolve(s.min_width, aw), resolve(s.max_width, aw)) : NAN;
  kh = def(kh) ? clampf(kh, resolve(s.min_height, ah), resolve(s.max_height, ah)) : NAN;
  Sz sz = layout(root, kw, kh, aw, ah, true);
  Node& n = nodes_[root];
  n.x = 0;
  n.y = 0;
  n.w = sz.w;
  n.h = sz.h;
}

Size LayoutEngine::compute_at_width(NodeId root, Pixels width) {
  const LayoutStyle& s = *nodes_[root].style;
  float w = width.f();
  float kh = resolve(s.height, NAN);
  Sz sz = layout(root, w, kh, w, kInf, true);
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

LayoutEngine::Sz LayoutEngine::layout(NodeId id, float kw, float kh, float aw, float ah,
                                      bool perform) {
  {
    Node& n = nodes_[id];
    auto hit = [&](const Cache& c) {
      return c.valid && same(c.kw, kw) && same(c.kh, kh) && same(c.aw, aw) && same(c.ah, ah);
    };
    if (hit(n.performed)) return {n.performed.w, n.performed.h};
    if (!perform) {
      for (const Cache& c : n.measured)
        if (hit(c)) return {c.w, c.h};
    }
  }
  Sz out;
  const Node& n = nodes_[id];
  // Sizing alone needs no look inside a box whose both sides are already fixed.
  if (!perform && def(kw) && def(kh)) return {kw, kh};
  if (n.measure >= 0) {
    const LayoutStyle& s = *n.style;
    float pref = def(kw) ? kw : aw;
    float pw = or0(resolve(s.padding.left, pref)) + or0(resolve(s.padding.right, pref)) +
               s.border.left.f() + s.border.right.f();
    float ph = or0(resolve(s.padding.top, pref)) + or0(resolve(s.padding.bottom, pref)) +
               s.border.top.f() + s.border.bottom.f();
    auto inner = [](float v, float pad) { return def(v) ? std::max(0.f, v - pad) : v; };
    Size m = measures_[size_t(n.measure)](opt(inner(kw, pw)), opt(inner(kh, ph)),
                                          opt(inner(aw, pw)), opt(inner(ah, ph)));
    out.w = def(kw)
                ? kw
                : clampf(m.width.f() + pw, resolve(s.min_width, NAN), resolve(s.max_width, NAN));
    out.h = def(kh)
                ? kh
                : clampf(m.height.f() + ph, resolve(s.min_height, NAN), resolve(s.max_height, NAN));
  } else {
    out = layout_flex(id, kw, kh, aw, ah, perform);
  }
  Node& w = nodes_[id];
  Cache c{kw, kh, aw, ah, out.w, out.h, true};
  if (perform) {
    w.performed = c;
    if (w.measure >= 0) {
      w.content_w = out.w;
      w.content_h = out.h;
    }
  } else {
    w.measured[1] = w.measured[0];
    w.measured[0] = c;
  }
  return out;
}

LayoutEngine::Sz LayoutEngine::layout_flex(NodeId id, float kw, float kh, float aw, float ah,
                                           bool perform) {
  const Node node = nodes_[id];  // a copy: nodes_ is not resized, but keep reads simple
  const LayoutStyle& s = *node.style;
  const bool block = s.display == Display::Block;
  const FlexDirection dir = block ? FlexDirection::Column : s.direction;
  const bool row = dir == FlexDirection::Row || dir == FlexDirection::RowReverse;
  const bool reverse = dir == FlexDirection::RowReverse || dir == FlexDirection::ColumnReverse;
  const int M = row ? 0 : 1, C = 1 - M;
  const bool wrap = !block && s.wrap == FlexWrap::Wrap;

  float pref = def(kw) ? kw : aw;
  float pad[4], bor[4];
  for (int i = 0; i < 4; ++i) {
    pad[i] = or0(resolve(edge(s.padding, i), pref));
    bor[i] = edge(s.border, i).f();
  }
  const float pb[2] = {pad[0] + pad[2] + bor[0] + bor[2], pad[1] + pad[3] + bor[1] + bor[3]};
  const float origin[2] = {pad[0] + bor[0], pad[1] + bor[1]};
  float known[2] = {kw, kh};
  float avail[2] = {aw, ah};
  float inner[2], inner_avail[2];
  for (int a = 0; a < 2; ++a) {
    inner[a] = def(known[a]) ? std::max(0.f, known[a] - pb[a]) : NAN;
    inner_avail[a] = def(inner[a])                              ? inner[a]
                     : (def(avail[a]) && !std::isinf(avail[a])) ? std::max(0.f, avail[a] - pb[a])
                                                                : kInf;
  }
  const float gap[2] = {or0(resolve(s.gap_column, inner[0])), or0(resolve(s.gap_row, inner[1]))};
  const float gap_main = gap[M], gap_cross = gap[C];
  const bool scroll_main = (row ? s.overflow_x : s.overflow_y) == Overflow::Scroll;
  const bool scroll[2] = {s.overflow_x == Overflow::Scroll, s.overflow_y == Overflow::Scroll};

  // Collect the in-flow items on the scratch stack.
  const size_t base = items_.size();
  for (uint32_t k = 0; k < node.child_count; ++k) {
    NodeId c = children_[node.first_child + k];
    const LayoutStyle& cs = *nodes_[c].style;
    if (cs.display == Display::None) {
      Node& cn = nodes_[c];
      cn.x = cn.y = cn.w = cn.h = 0;
      continue;
    }
    if (cs.position == Position::Absolute) continue;
    Item it{};
    it.id = c;
    for (int i = 0; i < 4; ++i) {
      Length m = edge(cs.margin, i);
      it.auto_margin[i] = m.is_auto();
      it.margin[i] = or0(resolve(m, inner[0]));
    }
    it.size[0] = resolve(cs.width, inner[0]);
    it.size[1] = resolve(cs.height, inner[1]);
    it.min[0] = or0(resolve(cs.min_width, inner[0]));
    it.min[1] = or0(resolve(cs.min_height, inner[1]));
    it.max[0] = resolve(cs.max_width, inner[0]);
    it.max[1] = resolve(cs.max_height, inner[1]);
    if (cs.aspect_ratio && *cs.aspect_ratio > 0) {
      if (def(it.size[0]) && !def(it.size[1]))
        it.size[1] = it.size[0] / *cs.aspect_ratio;
      else if (def(it.size[1]) && !def(it.size[0]))
        it.size[0] = it.size[1] * *cs.aspect_ratio;
    }
    for (int a = 0; a < 2; ++a)
      if (def(it.size[a])) it.size[a] = clampf(it.size[a], it.min[a], it.max[a]);
    it.align = cs.align_self == Align::Auto ? s.align_items : cs.align_self;
    it.grow = cs.grow;
    it.shrink = block ? 0 : cs.shrink;
    const int cs0 = row ? 1 : 0, ce0 = row ? 3 : 2;
    it.stretch = it.align == Align::Stretch && !def(it.size[C]) && !it.auto_margin[cs0] &&
                 !it.auto_margin[ce0];
    items_.push_back(it);
  }
  const size_t count = items_.size() - base;
  auto I = [&](size_t i) -> Item& { return items_[base + i]; };
  const int ms = row ? 0 : 1, me = row ? 2 : 3, cs_ = row ? 1 : 0, ce = row ? 3 : 2;
  auto mmain = [&](const Item& it) { return it.margin[ms] + it.margin[me]; };
  auto mcross = [&](const Item& it) { return it.margin[cs_] + it.margin[ce]; };
  // Child layout with sizes given per axis of this container.
  auto child = [&](NodeId c, float main_k, float cross_k, float main_a, float cross_a, bool perf) {
    float k[2], a[2];
    k[M] = main_k;
    k[C] = cross_k;
    a[M] = main_a;
    a[C] = cross_a;
    Sz r = layout(c, k[0], k[1], a[0], a[1], perf);
    return std::pair<float, float>{M == 0 ? r.w : r.h, M == 0 ? r.h : r.w};
  };
  auto cross_hint = [&](const Item& it) {
    if (def(it.size[C])) return it.size[C];
    if (it.stretch && !wrap && def(inner[C]))
      return clampf(std::max(0.f, inner[C] - mcross(it)), it.min[C], it.max[C]);
    return NAN;
  };

  // Flex base sizes.
  for (size_t i = 0; i < count; ++i) {
    Item& it = I(i);
    const LayoutStyle& cs = *nodes_[it.id].style;
    float b = resolve(cs.basis, inner[M]);
    if (!def(b)) b = it.size[M];
    if (!def(b)) {
      NodeId c = it.id;
      float mm = mmain(it), mc = mcross(it), hint = cross_hint(it);
      float am = scroll[M] ? kInf : inner_avail[M] - mm;
      float ac = def(hint) ? hint : inner_avail[C] - mc;
      b = child(c, NAN, hint, am, ac, false).first;
    }
    Item& it2 = I(i);
    it2.base = b;
    it2.hyp = clampf(b, it2.min[M], it2.max[M]);
  }

  // Break into lines.
  const size_t lbase = lines_.size();
  {
    float limit = def(inner[M]) ? inner[M] : inner_avail[M];
    uint32_t begin = 0;
    float used = 0;
    for (uint32_t i = 0; i < count; ++i) {
      float outer = I(i).hyp + mmain(I(i));
      float add = (i > begin ? gap_main : 0) + outer;
      if (wrap && i > begin && used + add > limit + 0.01f) {
        lines_.push_back({begin, i, 0});
        begin = i;
        used = outer;
      } else {
        used += add;
      }
    }
    lines_.push_back({begin, uint32_t(count), 0});
  }
  const size_t nlines = lines_.size() - lbase;
  auto L = [&](size_t i) -> Line& { return lines_[lbase + i]; };

  // Resolve flexible lengths per line.
  float content_main = 0;
  for (size_t li = 0; li < nlines; ++li) {
    Line line = L(li);
    float sum = 0;
    for (uint32_t i = line.begin; i < line.end; ++i) sum += I(i).hyp + mmain(I(i));
    if (line.end > line.begin) sum += gap_main * float(line.end - line.begin - 1);
    float avail_main;
    if (def(inner[M]))
      avail_main = inner[M];
    else if (!std::isinf(inner_avail[M]) && sum > inner_avail[M])
      avail_main = inner_avail[M];
    else
      avail_main = sum;
    if (scroll_main && avail_main < sum) avail_main = sum;
    float gaps = line.end > line.begin ? gap_main * float(line.end - line.begin - 1) : 0;
    const bool growing = avail_main - sum > 0;
    for (uint32_t i = line.begin; i < line.end; ++i) {
      Item& it = I(i);
      it.target = it.hyp;
      float factor = growing ? it.grow : it.shrink;
      it.frozen = factor == 0 || (growing && it.base > it.hyp) || (!growing && it.base < it.hyp) ||
                  avail_main == sum;
    }
    for (int guard = 0; guard < 16; ++guard) {
      float used = gaps, sum_factor = 0, sum_scaled = 0;
      bool any = false;
      for (uint32_t i = line.begin; i < line.end; ++i) {
        Item& it = I(i);
        used += (it.frozen ? it.target : it.base) + mmain(it);
        if (!it.frozen) {
          any = true;
          sum_factor += growing ? it.grow : it.shrink;
          sum_scaled += it.shrink * it.base;
        }
      }
      if (!any) break;
      float free = avail_main - used;
      if (growing && sum_factor < 1) free *= sum_factor;
      float violation = 0;
      for (uint32_t i = line.begin; i < line.end; ++i) {
        Item& it = I(i);
        if (it.frozen) continue;
        float t = it.base;
        if (growing)
          t += sum_factor > 0 ? free * it.grow / sum_factor : 0;
        else if (sum_scaled > 0)
          t += free * (it.shrink * it.base) / sum_scaled;
        float c = clampf(t, it.min[M], it.max[M]);
        c = std::max(c, 0.f);
        violation += c - t;
        it.target = c;
      }
      for (uint32_t i = line.begin; i < line.end; ++i) {
        Item& it = I(i);
        if (it.frozen) continue;
        float unclamped_min = it.target <= it.min[M] + 1e-4f;
        bool at_max = def(it.max[M]) && it.target >= it.max[M] - 1e-4f;
        if (violation == 0 || (violation > 0 && unclamped_min) || (violation < 0 && at_max))
          it.frozen = true;
      }
    }
    float used = gaps;
    for (uint32_t i = line.begin; i < line.end; ++i) used += I(i).target + mmain(I(i));
    content_main = std::max(content_main, used);
  }

  // Hypothetical cross sizes and line cross sizes.
  float content_cross = 0;
  for (size_t li = 0; li < nlines; ++li) {
    float line_cross = 0;
    for (uint32_t i = L(li).begin; i < L(li).end; ++i) {
      Item& it = I(i);
      float cross;
      if (def(it.size[C])) {
        cross = it.size[C];
      } else {
        float hint = cross_hint(it);
        float ac = def(hint) ? hint : inner_avail[C] - mcross(it);
        NodeId c = it.id;
        float t = it.target;
        cross = child(c, t, hint, t, ac, false).second;
        cross = clampf(cross, I(i).min[C], I(i).max[C]);
      }
      I(i).cross = cross;
      line_cross = std::max(line_cross, cross + mcross(I(i)));
    }
    L(li).cross = line_cross;
    content_cross += line_cross + (li > 0 ? gap_cross : 0);
  }

  // The container's own size.
  float size[2];
  float content[2];
  content[M] = content_main;
  content[C] = content_cross;
  for (int a = 0; a < 2; ++a) {
    if (def(known[a])) {
      size[a] = known[a];
    } else {
      const Length& mn = a == 0 ? s.min_width : s.min_height;
      const Length& mx = a == 0 ? s.max_width : s.max_height;
      float want = content[a] + pb[a];
      if (scroll[a] && def(avail[a]) && !std::isinf(avail[a])) want = std::min(want, avail[a]);
      size[a] = clampf(want, resolve(mn, NAN), resolve(mx, NAN));
    }
    inner[a] = std::max(0.f, size[a] - pb[a]);
  }
  if (!wrap && nlines == 1) L(0).cross = inner[C];

  if (!perform) {
    items_.resize(base);
    lines_.resize(lbase);
    return {size[0], size[1]};
  }

  // Stretch, then place every item.
  float free_cross = inner[C] - content_cross;
  float line_pos = 0, line_extra = 0, line_between = 0;
  if (nlines > 0 && free_cross > 0) {
    switch (s.align_content) {
      case Align::End: line_pos = free_cross; break;
      case Align::Center: line_pos = free_cross / 2; break;
      case Align::Stretch: line_extra = free_cross / float(nlines); break;
      default: break;
    }
  }
  float extent[2] = {0, 0};
  for (size_t li = 0; li < nlines; ++li) {
    Line line = L(li);
    float lcross = line.cross + line_extra;
    float used = 0;
    int autos = 0;
    uint32_t n = line.end - line.begin;
    for (uint32_t i = line.begin; i < line.end; ++i) {
      used += I(i).target + mmain(I(i));
      autos += int(I(i).auto_margin[ms]) + int(I(i).auto_margin[me]);
    }
    if (n > 0) used += gap_main * float(n - 1);
    float free = inner[M] - used;
    float auto_share = 0, offset = 0, between = 0;
    if (autos > 0 && free > 0) {
      auto_share = free / float(autos);
    } else if (free > 0 || s.justify == Justify::Center || s.justify == Justify::End) {
      switch (s.justify) {
        case Justify::Start: break;
        case Justify::End: offset = free; break;
        case Justify::Center: offset = free / 2; break;
        case Justify::SpaceBetween: between = n > 1 ? free / float(n - 1) : 0; break;
        case Justify::SpaceAround:
          between = free / float(n);
          offset = between / 2;
          break;
        case Justify::SpaceEvenly:
          between = free / float(n + 1);
          offset = between;
          break;
      }
    }
    float pos = offset;
    for (uint32_t i = line.begin; i < line.end; ++i) {
      Item it = I(i);
      if (it.stretch) it.cross = clampf(std::max(0.f, lcross - mcross(it)), it.min[C], it.max[C]);
      float lead = it.margin[ms] + (it.auto_margin[ms] ? auto_share : 0);
      float trail = it.margin[me] + (it.auto_margin[me] ? auto_share : 0);
      float main_pos = pos + lead;
      pos += lead + it.target + trail + gap_main + between;
      float cfree = lcross - it.cross - mcross(it);
      float cpos = it.margin[cs_];
      if (it.auto_margin[cs_] && it.auto_margin[ce])
        cpos += std::max(0.f, cfree) / 2;
      else if (it.auto_margin[cs_])
        cpos += std::max(0.f, cfree);
      else if (it.auto_margin[ce]) {
      } else if (it.align == Align::End)
        cpos += cfree;
      else if (it.align == Align::Center)
        cpos += cfree / 2;
      float actual_main = reverse ? inner[M] - main_pos - it.target : main_pos;
      child(it.id, it.target, it.cross, it.target, it.cross, true);
      float p[2];
      p[M] = origin[M] + actual_main;
      p[C] = origin[C] + line_pos + cpos;
      Node& cn = nodes_[it.id];
      cn.x = p[0];
      cn.y = p[1];
      float sz[2];
      sz[M] = it.target;
      sz[C] = it.cross;
      cn.w = sz[0];
      cn.h = sz[1];
      for (int a = 0; a < 2; ++a) {
        float far = p[a] - origin[a] + sz[a] + (a == M ? trail : it.margin[ce]);
        extent[a] = std::max(extent[a], far);
      }
    }
    line_pos += lcross + gap_cross + line_between;
  }
  items_.resize(base);
  lines_.resize(lbase);

  for (uint32_t k = 0; k < node.child_count; ++k) {
    NodeId c = children_[node.first_child + k];
    const LayoutStyle& cs = *nodes_[c].style;
    if (cs.display != Display::None && cs.position == Position::Absolute)
      layout_absolute(id, c, size[0], size[1]);
  }
  Node& self = nodes_[id];
  self.content_w = std::max(extent[0] + pad[0] + pad[2], inner[0] + pad[0] + pad[2]);
  self.content_h = std::max(extent[1] + pad[1] + pad[3], inner[1] + pad[1] + pad[3]);
  return {size[0], size[1]};
}

void LayoutEngine::layout_absolute(NodeId parent, NodeId c, float w, float h) {
  const LayoutStyle& ps = *nodes_[parent].style;
  const LayoutStyle& cs = *nodes_[c].style;
  // The containing block is the parent's padding box.
  float bl = ps.border.left.f(), bt = ps.border.top.f();
  float cw = w - bl - ps.border.right.f(), ch = h - bt - ps.border.bottom.f();
  float l = resolve(cs.inset.left, cw), r = resolve(cs.inset.right, cw);
  float t = resolve(cs.inset.top, ch), b = resolve(cs.inset.bottom, ch);
  float m[4];
  for (int i = 0; i < 4; ++i) m[i] = or0(resolve(edge(cs.margin, i), cw));
  float sw = resolve(cs.width, cw), sh = resolve(cs.height, ch);
  if (!def(sw) && def(l) && def(r)) sw = std::max(0.f, cw - l - r - m[0] - m[2]);
  if (!def(sh) && def(t) && def(b)) sh = std::max(0.f, ch - t - b - m[1] - m[3]);
  if (def(sw)) sw = clampf(sw, resolve(cs.min_width, cw), resolve(cs.max_width, cw));
  if (def(sh)) sh = clampf(sh, resolve(cs.min_height, ch), resolve(cs.max_height, ch));
  float aw = def(sw) ? sw : def(l) ? cw - l - m[0] - m[2] - (def(r) ? r : 0) : cw;
  float ah = def(sh) ? sh : def(t) ? ch - t - m[1] - m[3] - (def(b) ? b : 0) : ch;
  Sz content = layout(c, sw, sh, std::max(0.f, aw), std::max(0.f, ah), false);
  float fw = def(sw) ? sw : content.w, fh = def(sh) ? sh : content.h;
  layout(c, fw, fh, fw, fh, true);
  float pl = or0(resolve(ps.padding.left, w)), pt = or0(resolve(ps.padding.top, w));
  float x = def(l) ? bl + l + m[0] : def(r) ? bl + cw - r - m[2] - fw : bl + pl + m[0];
  float y = def(t) ? bt + t + m[1] : def(b) ? bt + ch - b - m[3] - fh : bt + pt + m[1];
  Node& n = nodes_[c];
  n.x = x;
  n.y = y;
  n.w = fw;
  n.h = fh;
}

}  // namespace ui::layout
