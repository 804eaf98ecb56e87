#pragma once
// Our flexbox engine. Nodes are added bottom-up each frame (children before their parent),
// then one compute() sizes and places them all.
//
// Differences from the web's model, chosen for predictable views: a flex item's automatic
// minimum size is 0 (set min_w/min_h to keep content from shrinking), `align_content`
// defaults to start, and a scroll container never shrinks its items along its scroll axis.

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ui/src/geometry.h"
#include "ui/src/style.h"

namespace ui::layout {

using NodeId = uint32_t;

// Sizes a leaf: given the width/height already fixed by the parent (if any) and the space
// available (none: as much as wanted), returns the content's size.
using MeasureFn = std::function<Size(
    std::optional<Pixels> known_width, std::optional<Pixels> known_height,
    std::optional<Pixels> available_width, std::optional<Pixels> available_height)>;

// Whether a measure's answer may change with the available height it is given. A text wraps at
// a width whatever the room below it, and saying so lets the engine answer a box laid out again
// in a taller room from what it found before.
enum class HeightRoom { Read, Ignored };

class LayoutEngine {
 public:
  void clear();
  void set_rem_size(Pixels rem) { rem_ = rem.f(); }
  Pixels rem_size() const { return px(rem_); }

  // `style` must stay alive until the next clear().
  NodeId add(const LayoutStyle* style, std::span<const NodeId> children);
  NodeId add_measured(const LayoutStyle* style, MeasureFn measure,
                      HeightRoom room = HeightRoom::Read);

  void compute(NodeId root, Size available);
  // Lays out a detached root at a fixed width with unbounded height (list items).
  Size compute_at_width(NodeId root, Pixels width);

  // The node's border box relative to its parent's border box (before scrolling).
  Bounds bounds(NodeId n) const;
  // How far the children reach, from the node's padding-box origin, end padding included.
  Size content_size(NodeId n) const;
  size_t node_count() const { return nodes_.size(); }

 private:
  // A layout remembered for the sizes it was asked at (NaN: not given). It holds as well for
  // any available height from `holds_from_h` up (NaN: only for the one it was asked at): a
  // column whose content fits comes out the same in any taller room.
  struct Cache {
    float known_w = NAN, known_h = NAN, avail_w = NAN, avail_h = NAN;
    float w = 0, h = 0;
    float holds_from_h = NAN;
    bool valid = false;
  };
  struct Node {
    const LayoutStyle* style;
    uint32_t first_child = 0, child_count = 0;
    int32_t measure = -1;
    bool measure_reads_height_room = true;
    float x = 0, y = 0, w = 0, h = 0;
    float content_w = 0, content_h = 0;
    Cache measured[2];
    Cache performed;
  };
  struct Sz {
    float w, h;
  };

  // Sizes a node for the known sizes and room given (NaN: not given, infinity: unbounded);
  // `perform` also places its children.
  Sz layout(NodeId n, float known_w, float known_h, float avail_w, float avail_h, bool perform);
  Sz measure_leaf(const Node& n, float known_w, float known_h, float avail_w, float avail_h);
  void layout_absolute(NodeId parent, NodeId child, float w, float h);
  float resolve(const Length& l, float parent) const;

  // ---- the flex algorithm, one step per function (flex_container.cpp) ----
  struct Item {
    NodeId id;
    float margin[4];  // left, top, right, bottom
    bool auto_margin[4];
    float size[2];  // definite width and height from the item's style, NaN when auto
    float min[2], max[2];
    float flex_base, hypothetical_main;
    float main_size, cross_size;  // as resolved
    float grow, shrink;
    Align align;
    bool frozen;   // its main size is settled
    bool stretch;  // takes its line's cross size
  };
  struct Line {
    uint32_t begin, end;  // items, counted from the container's first
    float cross;
  };
  struct AxisSizes {
    float main, cross;
  };
  struct FlexContainer;

  Sz layout_flex(NodeId n, float known_w, float known_h, float avail_w, float avail_h,
                 bool perform);
  void collect_items(FlexContainer& box);
  Item flex_item(const FlexContainer& box, NodeId child) const;
  void determine_flex_base_sizes(FlexContainer& box);
  float determine_cross_sizes(FlexContainer& box);
  Sz size_container(FlexContainer& box, float content_main, float content_cross) const;
  Sz position_items(FlexContainer& box, float content_cross);
  void place_absolute_children(const FlexContainer& box, Sz size);
  AxisSizes layout_item(const FlexContainer& box, NodeId item, AxisSizes known, AxisSizes room,
                        bool perform);

  std::vector<Item> items_;  // scratch stacks shared by nested containers
  std::vector<Line> lines_;
  std::vector<Node> nodes_;
  std::vector<NodeId> children_;
  std::vector<MeasureFn> measures_;
  // The least available height the layout just returned holds for (see Cache).
  float holds_from_h_ = NAN;
  float rem_ = 16;
};

}  // namespace ui::layout
