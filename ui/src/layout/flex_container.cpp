// The flex algorithm for one container: collect its items, find their flex base sizes, break
// them into lines, resolve their flexible lengths, find cross sizes, size the container, then
// align and position the items, and place the absolutely positioned children last.
#include <algorithm>

#include "ui/src/layout/flex.h"
#include "ui/src/layout/flex_numbers.h"

namespace ui::layout {

namespace {

// How a line spreads its free main-axis space: to its auto margins, or before and between its
// items as justify-content says.
struct MainAxisSpacing {
  float auto_margin = 0, offset = 0, between = 0;
};

}  // namespace

// One container being laid out: its box resolved against the sizes it was given, seen along its
// own axes. Per-axis arrays hold width at 0 and height at 1; `main` and `cross` pick the axis
// along and across the flex direction, and the *_start/_end indices the item margins (left, top,
// right, bottom) that lead and trail on each.
struct LayoutEngine::FlexContainer {
  FlexContainer(LayoutEngine& engine, NodeId id, float known_w, float known_h, float avail_w,
                float avail_h);

  NodeId id;
  uint32_t first_child, child_count;
  const LayoutStyle& style;
  bool block, reverse, wrap;
  int main, cross;
  int main_start, main_end, cross_start, cross_end;
  float padding[4], border[4];  // left, top, right, bottom
  float padding_border[2];      // both sides of each axis together
  float content_origin[2];      // inside the border and the padding
  float known[2], available[2];
  float inner[2];            // the content box; NaN while the container's size is not known
  float inner_available[2];  // the content box, else the room for it (infinity: unbounded)
  float gap_main, gap_cross;
  bool scroll[2];
  // The least available height this layout holds for, as its steps find it (see Cache).
  float holds_from_h = -kInf;
  // The container's items and lines sit on the engine's scratch stacks, above those of the
  // containers it is nested in; nested layouts may move the stacks, so hold indices, not
  // references, across them.
  std::vector<Item>* items;
  std::vector<Line>* lines;
  size_t first_item = 0, item_count = 0, first_line = 0, line_count = 0;

  Item& item(size_t i) const { return (*items)[first_item + i]; }
  Line& line(size_t i) const { return (*lines)[first_line + i]; }
  float main_margins(const Item& it) const { return it.margin[main_start] + it.margin[main_end]; }
  float cross_margins(const Item& it) const {
    return it.margin[cross_start] + it.margin[cross_end];
  }
  float known_cross(const Item& it) const;
  // An item laid out in height room taken from this container's available height (less the
  // container's padding and border and `less`) holds this layout to the heights that give the
  // item room its own layout holds for.
  void hold_item_height_room(float item_holds_from, float less) {
    holds_from_h = holds_from(holds_from_h, item_holds_from + padding_border[1] + less);
  }

  void break_into_lines();
  float resolve_flexible_lengths(Line line);
  bool distribute_free_space(Line line, float room, float gaps, bool growing);
  MainAxisSpacing justify_line(Line line) const;
  float cross_offset(const Item& it, float line_cross) const;
};

LayoutEngine::FlexContainer::FlexContainer(LayoutEngine& engine, NodeId id, float known_w,
                                           float known_h, float avail_w, float avail_h)
    : id(id),
      first_child(engine.nodes_[id].first_child),
      child_count(engine.nodes_[id].child_count),
      style(*engine.nodes_[id].style) {
  const LayoutStyle& s = style;
  block = s.display == Display::Block;
  const FlexDirection dir = block ? FlexDirection::Column : s.direction;
  const bool row = dir == FlexDirection::Row || dir == FlexDirection::RowReverse;
  reverse = dir == FlexDirection::RowReverse || dir == FlexDirection::ColumnReverse;
  wrap = !block && s.wrap == FlexWrap::Wrap;
  main = row ? 0 : 1;
  cross = 1 - main;
  main_start = row ? 0 : 1;
  main_end = row ? 2 : 3;
  cross_start = row ? 1 : 0;
  cross_end = row ? 3 : 2;

  // Padding fractions on every side are of the width.
  const float width_basis = definite(known_w) ? known_w : avail_w;
  for (int i = 0; i < 4; ++i) {
    padding[i] = or_zero(engine.resolve(edge(s.padding, i), width_basis));
    border[i] = edge(s.border, i).f();
  }
  padding_border[0] = padding[0] + padding[2] + border[0] + border[2];
  padding_border[1] = padding[1] + padding[3] + border[1] + border[3];
  content_origin[0] = padding[0] + border[0];
  content_origin[1] = padding[1] + border[1];
  known[0] = known_w;
  known[1] = known_h;
  available[0] = avail_w;
  available[1] = avail_h;
  for (int a = 0; a < 2; ++a) {
    inner[a] = definite(known[a]) ? std::max(0.f, known[a] - padding_border[a]) : NAN;
    inner_available[a] = definite(inner[a])      ? inner[a]
                         : bounded(available[a]) ? std::max(0.f, available[a] - padding_border[a])
                                                 : kInf;
  }
  const float gap[2] = {or_zero(engine.resolve(s.gap_column, inner[0])),
                        or_zero(engine.resolve(s.gap_row, inner[1]))};
  gap_main = gap[main];
  gap_cross = gap[cross];
  scroll[0] = s.overflow_x == Overflow::Scroll;
  scroll[1] = s.overflow_y == Overflow::Scroll;
  items = &engine.items_;
  lines = &engine.lines_;
  first_item = items->size();
  first_line = lines->size();
}

LayoutEngine::Sz LayoutEngine::layout_flex(NodeId id, float known_w, float known_h, float avail_w,
                                           float avail_h, bool perform) {
  FlexContainer box(*this, id, known_w, known_h, avail_w, avail_h);
  collect_items(box);
  determine_flex_base_sizes(box);
  box.break_into_lines();
  float content_main = 0;
  for (size_t l = 0; l < box.line_count; ++l)
    content_main = std::max(content_main, box.resolve_flexible_lengths(box.line(l)));
  const float content_cross = determine_cross_sizes(box);
  const Sz size = size_container(box, content_main, content_cross);
  if (!perform) {
    items_.resize(box.first_item);
    lines_.resize(box.first_line);
    holds_from_h_ = box.holds_from_h;
    return size;
  }
  const Sz extent = position_items(box, content_cross);
  items_.resize(box.first_item);
  lines_.resize(box.first_line);
  place_absolute_children(box, size);
  Node& self = nodes_[id];
  const float* pad = box.padding;
  self.content_w = std::max(extent.w + pad[0] + pad[2], box.inner[0] + pad[0] + pad[2]);
  self.content_h = std::max(extent.h + pad[1] + pad[3], box.inner[1] + pad[1] + pad[3]);
  holds_from_h_ = box.holds_from_h;
  return size;
}

// ---- collect the items ----

void LayoutEngine::collect_items(FlexContainer& box) {
  for (uint32_t k = 0; k < box.child_count; ++k) {
    const NodeId c = children_[box.first_child + k];
    const LayoutStyle& cs = *nodes_[c].style;
    if (cs.display == Display::None) {
      Node& hidden = nodes_[c];
      hidden.x = hidden.y = hidden.w = hidden.h = 0;
      continue;
    }
    if (cs.position == Position::Absolute) continue;  // placed after the flow
    items_.push_back(flex_item(box, c));
  }
  box.item_count = items_.size() - box.first_item;
}

// An item's margins, definite sizes and limits from its style, against the container's content
// box; margin fractions are of the width.
LayoutEngine::Item LayoutEngine::flex_item(const FlexContainer& box, NodeId child) const {
  const LayoutStyle& cs = *nodes_[child].style;
  const float* inner = box.inner;
  Item it{};
  it.id = child;
  for (int i = 0; i < 4; ++i) {
    const Length m = edge(cs.margin, i);
    it.auto_margin[i] = m.is_auto();
    it.margin[i] = or_zero(resolve(m, inner[0]));
  }
  it.size[0] = resolve(cs.width, inner[0]);
  it.size[1] = resolve(cs.height, inner[1]);
  it.min[0] = or_zero(resolve(cs.min_width, inner[0]));
  it.min[1] = or_zero(resolve(cs.min_height, inner[1]));
  it.max[0] = resolve(cs.max_width, inner[0]);
  it.max[1] = resolve(cs.max_height, inner[1]);
  if (cs.aspect_ratio && *cs.aspect_ratio > 0) {
    if (definite(it.size[0]) && !definite(it.size[1]))
      it.size[1] = it.size[0] / *cs.aspect_ratio;
    else if (definite(it.size[1]) && !definite(it.size[0]))
      it.size[0] = it.size[1] * *cs.aspect_ratio;
  }
  for (int a = 0; a < 2; ++a)
    if (definite(it.size[a])) it.size[a] = clamp_between(it.size[a], it.min[a], it.max[a]);
  it.align = cs.align_self == Align::Auto ? box.style.align_items : cs.align_self;
  it.grow = cs.grow;
  it.shrink = box.block ? 0 : cs.shrink;
  it.stretch = it.align == Align::Stretch && !definite(it.size[box.cross]) &&
               !it.auto_margin[box.cross_start] && !it.auto_margin[box.cross_end];
  return it;
}

// The item's cross size before its own layout: its style's, or, stretching on the single line
// of a container whose cross size is known, that size less its margins; else NaN.
float LayoutEngine::FlexContainer::known_cross(const Item& it) const {
  if (definite(it.size[cross])) return it.size[cross];
  if (it.stretch && !wrap && definite(inner[cross]))
    return clamp_between(std::max(0.f, inner[cross] - cross_margins(it)), it.min[cross],
                         it.max[cross]);
  return NAN;
}

LayoutEngine::AxisSizes LayoutEngine::layout_item(const FlexContainer& box, NodeId item,
                                                  AxisSizes known, AxisSizes room, bool perform) {
  float k[2], r[2];
  k[box.main] = known.main;
  k[box.cross] = known.cross;
  r[box.main] = room.main;
  r[box.cross] = room.cross;
  const Sz size = layout(item, k[0], k[1], r[0], r[1], perform);
  return box.main == 0 ? AxisSizes{size.w, size.h} : AxisSizes{size.h, size.w};
}

// ---- flex base sizes ----

// The basis, else the definite main size, else the content's size in the room the container
// offers (unbounded along a scrolling axis); the hypothetical main size is that within limits.
void LayoutEngine::determine_flex_base_sizes(FlexContainer& box) {
  const int main = box.main, cross = box.cross;
  for (size_t i = 0; i < box.item_count; ++i) {
    const Item& it = box.item(i);
    float base = resolve(nodes_[it.id].style->basis, box.inner[main]);
    if (!definite(base)) base = it.size[main];
    if (!definite(base)) {
      const float known_cross = box.known_cross(it);
      const float main_room =
          box.scroll[main] ? kInf : box.inner_available[main] - box.main_margins(it);
      float cross_room =
          definite(known_cross) ? known_cross : box.inner_available[cross] - box.cross_margins(it);
      // An item no wider than its limit is measured at that width: text wrapped wider would
      // come out shorter than the item that shows it.
      if (definite(it.max[cross])) cross_room = std::min(cross_room, it.max[cross]);
      base = layout_item(box, it.id, {NAN, known_cross}, {main_room, cross_room}, false).main;
      if (!definite(box.inner[1])) {
        if (main == 1 && !box.scroll[1])
          box.hold_item_height_room(holds_from_h_, box.main_margins(box.item(i)));
        else if (main == 0 && !definite(known_cross))
          box.hold_item_height_room(holds_from_h_, box.cross_margins(box.item(i)));
      }
    }
    Item& sized = box.item(i);
    sized.flex_base = base;
    sized.hypothetical_main = clamp_between(base, sized.min[main], sized.max[main]);
  }
}

// ---- lines ----

// One line, or, when wrapping, as many items on each line as fit its main size.
void LayoutEngine::FlexContainer::break_into_lines() {
  const float limit = definite(inner[main]) ? inner[main] : inner_available[main];
  if (wrap && main == 1 && !definite(inner[main])) holds_from_h = NAN;
  const auto count = uint32_t(item_count);
  uint32_t begin = 0;
  float used = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const float outer = item(i).hypothetical_main + main_margins(item(i));
    const float add = (i > begin ? gap_main : 0) + outer;
    if (wrap && i > begin && used + add > limit + 0.01f) {
      lines->push_back({begin, i, 0});
      begin = i;
      used = outer;
    } else {
      used += add;
    }
  }
  lines->push_back({begin, count, 0});
  line_count = lines->size() - first_line;
}

// ---- flexible lengths ----

// Grows or shrinks the line's items into the room the line has, freezing each as it reaches a
// limit; returns the main size the line then uses.
float LayoutEngine::FlexContainer::resolve_flexible_lengths(Line line) {
  const float gaps = line.end > line.begin ? gap_main * float(line.end - line.begin - 1) : 0;
  float hypothetical = 0;
  for (uint32_t i = line.begin; i < line.end; ++i)
    hypothetical += item(i).hypothetical_main + main_margins(item(i));
  hypothetical += gaps;
  // The room: the container's main size, else what is available when the items overflow it,
  // else just what they want; a scroll container never squeezes its items.
  float room;
  if (definite(inner[main]))
    room = inner[main];
  else if (!std::isinf(inner_available[main]) && hypothetical > inner_available[main])
    room = inner_available[main];
  else
    room = hypothetical;
  // A column of open height squeezes its items only in a room lower than they are.
  if (main == 1 && !definite(inner[main]))
    holds_from_h =
        room == hypothetical ? holds_from(holds_from_h, hypothetical + padding_border[1]) : NAN;
  if (scroll[main] && room < hypothetical) room = hypothetical;

  const bool growing = room - hypothetical > 0;
  for (uint32_t i = line.begin; i < line.end; ++i) {
    Item& it = item(i);
    it.main_size = it.hypothetical_main;
    const float factor = growing ? it.grow : it.shrink;
    it.frozen = factor == 0 || (growing && it.flex_base > it.hypothetical_main) ||
                (!growing && it.flex_base < it.hypothetical_main) || room == hypothetical;
  }
  for (int round = 0; round < 16; ++round)
    if (!distribute_free_space(line, room, gaps, growing)) break;

  float used = gaps;
  for (uint32_t i = line.begin; i < line.end; ++i)
    used += item(i).main_size + main_margins(item(i));
  return used;
}

// One round of sharing the free space among the unfrozen items (growth by grow factor,
// shrinking by shrink factor times base size); items the clamping moved most freeze. Returns
// false once every item is frozen.
bool LayoutEngine::FlexContainer::distribute_free_space(Line line, float room, float gaps,
                                                        bool growing) {
  float used = gaps, sum_factors = 0, sum_scaled_shrink = 0;
  bool any_flexible = false;
  for (uint32_t i = line.begin; i < line.end; ++i) {
    const Item& it = item(i);
    used += (it.frozen ? it.main_size : it.flex_base) + main_margins(it);
    if (!it.frozen) {
      any_flexible = true;
      sum_factors += growing ? it.grow : it.shrink;
      sum_scaled_shrink += it.shrink * it.flex_base;
    }
  }
  if (!any_flexible) return false;
  float free = room - used;
  // Factors that sum below one take only that share of the free space.
  if (growing && sum_factors < 1) free *= sum_factors;
  float violation = 0;
  for (uint32_t i = line.begin; i < line.end; ++i) {
    Item& it = item(i);
    if (it.frozen) continue;
    float target = it.flex_base;
    if (growing)
      target += sum_factors > 0 ? free * it.grow / sum_factors : 0;
    else if (sum_scaled_shrink > 0)
      target += free * (it.shrink * it.flex_base) / sum_scaled_shrink;
    const float clamped = std::max(clamp_between(target, it.min[main], it.max[main]), 0.f);
    violation += clamped - target;
    it.main_size = clamped;
  }
  for (uint32_t i = line.begin; i < line.end; ++i) {
    Item& it = item(i);
    if (it.frozen) continue;
    const bool at_min = it.main_size <= it.min[main] + 1e-4f;
    const bool at_max = definite(it.max[main]) && it.main_size >= it.max[main] - 1e-4f;
    if (violation == 0 || (violation > 0 && at_min) || (violation < 0 && at_max)) it.frozen = true;
  }
  return true;
}

// ---- cross sizes ----

// Each item's hypothetical cross size at its resolved main size, and each line's cross size
// (its tallest item with margins); returns the lines' sum with the gaps between them.
float LayoutEngine::determine_cross_sizes(FlexContainer& box) {
  const int cross = box.cross;
  float content_cross = 0;
  for (size_t l = 0; l < box.line_count; ++l) {
    const Line line = box.line(l);
    float line_cross = 0;
    for (uint32_t i = line.begin; i < line.end; ++i) {
      const Item& it = box.item(i);
      float size;
      if (definite(it.size[cross])) {
        size = it.size[cross];
      } else {
        const float known_cross = box.known_cross(it);
        const float cross_room = definite(known_cross)
                                     ? known_cross
                                     : box.inner_available[cross] - box.cross_margins(it);
        const float main_size = it.main_size;
        size =
            layout_item(box, it.id, {main_size, known_cross}, {main_size, cross_room}, false).cross;
        if (cross == 1 && !definite(known_cross) && !definite(box.inner[1]))
          box.hold_item_height_room(holds_from_h_, box.cross_margins(box.item(i)));
        size = clamp_between(size, box.item(i).min[cross], box.item(i).max[cross]);
      }
      Item& sized = box.item(i);
      sized.cross_size = size;
      line_cross = std::max(line_cross, size + box.cross_margins(sized));
    }
    box.line(l).cross = line_cross;
    content_cross += line_cross + (l > 0 ? box.gap_cross : 0);
  }
  return content_cross;
}

// ---- the container's size ----

// The known size, else the content's with padding and border within the limits (a scroll
// container no larger than its room). Settles the content box, and a single unwrapped line
// spans it.
LayoutEngine::Sz LayoutEngine::size_container(FlexContainer& box, float content_main,
                                              float content_cross) const {
  const LayoutStyle& s = box.style;
  float content[2], size[2];
  content[box.main] = content_main;
  content[box.cross] = content_cross;
  for (int a = 0; a < 2; ++a) {
    if (definite(box.known[a])) {
      size[a] = box.known[a];
    } else {
      const Length& min = a == 0 ? s.min_width : s.min_height;
      const Length& max = a == 0 ? s.max_width : s.max_height;
      float want = content[a] + box.padding_border[a];
      // A scroll container of open height is as tall as its content while the room allows.
      if (a == 1 && box.scroll[a])
        box.holds_from_h = bounded(box.available[a]) && want > box.available[a]
                               ? NAN
                               : holds_from(box.holds_from_h, want);
      if (box.scroll[a] && bounded(box.available[a])) want = std::min(want, box.available[a]);
      size[a] = clamp_between(want, resolve(min, NAN), resolve(max, NAN));
    }
    box.inner[a] = std::max(0.f, size[a] - box.padding_border[a]);
  }
  if (!box.wrap && box.line_count == 1) box.line(0).cross = box.inner[box.cross];
  return {size[0], size[1]};
}

// ---- alignment and positions ----

// Places every item: the lines across the container by align-content, the items along their
// line by auto margins or justify-content and across it by their alignment (stretching those
// that stretch). Returns how far the items reach from the content origin, trailing margins
// included.
LayoutEngine::Sz LayoutEngine::position_items(FlexContainer& box, float content_cross) {
  const int main = box.main, cross = box.cross;
  const float free_cross = box.inner[cross] - content_cross;
  float line_pos = 0, line_extra = 0;
  if (box.line_count > 0 && free_cross > 0) {
    switch (box.style.align_content) {
      case Align::End: line_pos = free_cross; break;
      case Align::Center: line_pos = free_cross / 2; break;
      case Align::Stretch: line_extra = free_cross / float(box.line_count); break;
      default: break;
    }
  }
  float extent[2] = {0, 0};
  for (size_t l = 0; l < box.line_count; ++l) {
    const Line line = box.line(l);
    const float line_cross = line.cross + line_extra;
    const MainAxisSpacing spacing = box.justify_line(line);
    float pos = spacing.offset;
    for (uint32_t i = line.begin; i < line.end; ++i) {
      Item it = box.item(i);  // a copy: the item's own layout may move the scratch stack
      if (it.stretch)
        it.cross_size = clamp_between(std::max(0.f, line_cross - box.cross_margins(it)),
                                      it.min[cross], it.max[cross]);
      const float lead =
          it.margin[box.main_start] + (it.auto_margin[box.main_start] ? spacing.auto_margin : 0);
      const float trail =
          it.margin[box.main_end] + (it.auto_margin[box.main_end] ? spacing.auto_margin : 0);
      const float main_pos = pos + lead;
      pos += lead + it.main_size + trail + box.gap_main + spacing.between;
      const float cross_pos = box.cross_offset(it, line_cross);
      const float placed_main = box.reverse ? box.inner[main] - main_pos - it.main_size : main_pos;
      layout_item(box, it.id, {it.main_size, it.cross_size}, {it.main_size, it.cross_size}, true);
      float origin[2], size[2];
      origin[main] = box.content_origin[main] + placed_main;
      origin[cross] = box.content_origin[cross] + line_pos + cross_pos;
      size[main] = it.main_size;
      size[cross] = it.cross_size;
      Node& placed = nodes_[it.id];
      placed.x = origin[0];
      placed.y = origin[1];
      placed.w = size[0];
      placed.h = size[1];
      for (int a = 0; a < 2; ++a) {
        const float reach = origin[a] - box.content_origin[a] + size[a] +
                            (a == main ? trail : it.margin[box.cross_end]);
        extent[a] = std::max(extent[a], reach);
      }
    }
    line_pos += line_cross + box.gap_cross;
  }
  return {extent[0], extent[1]};
}

MainAxisSpacing LayoutEngine::FlexContainer::justify_line(Line line) const {
  float used = 0;
  int autos = 0;
  const uint32_t n = line.end - line.begin;
  for (uint32_t i = line.begin; i < line.end; ++i) {
    used += item(i).main_size + main_margins(item(i));
    autos += int(item(i).auto_margin[main_start]) + int(item(i).auto_margin[main_end]);
  }
  if (n > 0) used += gap_main * float(n - 1);
  const float free = inner[main] - used;
  MainAxisSpacing out;
  if (autos > 0 && free > 0) {
    out.auto_margin = free / float(autos);
  } else if (free > 0 || style.justify == Justify::Center || style.justify == Justify::End) {
    // Overflowing items stay at the start unless centred or at the end.
    switch (style.justify) {
      case Justify::Start: break;
      case Justify::End: out.offset = free; break;
      case Justify::Center: out.offset = free / 2; break;
      case Justify::SpaceBetween: out.between = n > 1 ? free / float(n - 1) : 0; break;
      case Justify::SpaceAround:
        out.between = free / float(n);
        out.offset = out.between / 2;
        break;
      case Justify::SpaceEvenly:
        out.between = free / float(n + 1);
        out.offset = out.between;
        break;
    }
  }
  return out;
}

// Where the item starts across its line: auto margins take the free space first, else its
// alignment places it.
float LayoutEngine::FlexContainer::cross_offset(const Item& it, float line_cross) const {
  const float free = line_cross - it.cross_size - cross_margins(it);
  const bool auto_start = it.auto_margin[cross_start], auto_end = it.auto_margin[cross_end];
  const float pos = it.margin[cross_start];
  if (auto_start && auto_end) return pos + std::max(0.f, free) / 2;
  if (auto_start) return pos + std::max(0.f, free);
  if (auto_end) return pos;  // the trailing margin takes it all
  if (it.align == Align::End) return pos + free;
  if (it.align == Align::Center) return pos + free / 2;
  return pos;
}

void LayoutEngine::place_absolute_children(const FlexContainer& box, Sz size) {
  for (uint32_t k = 0; k < box.child_count; ++k) {
    const NodeId c = children_[box.first_child + k];
    const LayoutStyle& cs = *nodes_[c].style;
    if (cs.display != Display::None && cs.position == Position::Absolute)
      layout_absolute(box.id, c, size.w, size.h);
  }
}

}  // namespace ui::layout
