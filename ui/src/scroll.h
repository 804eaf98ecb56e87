#pragma once
// The handle of a scroll container: its offset (y is 0 at the top and negative when scrolled
// down), and the viewport and maximum offset that each layout records into it.

#include <memory>
#include <vector>

#include "ui/src/geometry.h"

namespace ui {

class ScrollHandle {
 public:
  ScrollHandle() : s_(std::make_shared<State>()) {}
  Point offset() const { return s_->offset; }
  void set_offset(Point p) { s_->offset = p; }
  Bounds bounds() const { return s_->viewport; }
  Size max_offset() const { return s_->max; }
  // Bounds of the container's children in the last frame, in window coordinates.
  const std::vector<Bounds>& child_bounds() const { return s_->children; }
  // Scrolls the least amount that shows child `index` whole.
  void scroll_to_item(size_t index);
  bool operator==(const ScrollHandle& o) const { return s_ == o.s_; }

  // Recorded by the container while it lays out.
  void record(const Bounds& viewport, Size max, std::vector<Bounds> children) {
    s_->viewport = viewport;
    s_->max = max;
    s_->children = std::move(children);
    s_->item_height = px(0);
  }
  // A uniform list records its item height instead of every child.
  void record_uniform(const Bounds& viewport, Size max, Pixels item_height) {
    s_->viewport = viewport;
    s_->max = max;
    s_->children.clear();
    s_->item_height = item_height;
  }

 private:
  struct State {
    Point offset;
    Bounds viewport;
    Size max;
    std::vector<Bounds> children;
    Pixels item_height;
  };
  std::shared_ptr<State> s_;
};

inline void ScrollHandle::scroll_to_item(size_t index) {
  if (s_->item_height > px(0)) {
    Pixels top = s_->item_height * float(index), bottom = top + s_->item_height;
    Pixels view = -s_->offset.y;
    if (top < view)
      s_->offset.y = -top;
    else if (bottom > view + s_->viewport.size.height)
      s_->offset.y = s_->viewport.size.height - bottom;
    s_->offset.y = clamp(s_->offset.y, -s_->max.height, px(0));
    return;
  }
  if (index >= s_->children.size()) return;
  Bounds c = s_->children[index];
  Bounds v = s_->viewport;
  Point off = s_->offset;
  // Child bounds are recorded with the offset applied; undo it to get content positions.
  Pixels top = c.top() - off.y, bottom = c.bottom() - off.y;
  if (top + off.y < v.top())
    off.y = v.top() - top;
  else if (bottom + off.y > v.bottom())
    off.y = v.bottom() - bottom;
  off.y = clamp(off.y, -s_->max.height, px(0));
  s_->offset = off;
}

}  // namespace ui
