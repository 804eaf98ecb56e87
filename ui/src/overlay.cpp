/*
 * Positions content that floats over the rest of the frame: a deferred child is laid out in place
 * but handed to the window at prepaint, while anchored children have their final point worked out
 * at prepaint from the size that layout gave them.
 */
#include "ui/src/overlay.h"

#include "ui/src/canvas.h"
#include "ui/src/window.h"

namespace ui {

// The window receives a pointer to child_, so this element must stay alive and unmoved until the
// deferred drawing is done.
void Deferred::prepaint(const Bounds& bounds, Window& window, App&) {
  window.defer_draw(&child_, bounds.origin, priority_);
}

Anchored::Anchored() {
  style_.display = Display::Flex;
  style_.direction = FlexDirection::Column;
  // Absolute positioning takes the box out of the flow, so it doesn't push its siblings aside.
  style_.position = Position::Absolute;
}

layout::NodeId Anchored::request_layout(Window& window, App& app) {
  std::vector<layout::NodeId> ids;
  for (auto& c : children_) ids.push_back(c.request_layout(window, app));
  return window.layout_engine().add(&style_, ids);
}

void Anchored::prepaint(const Bounds& bounds, Window& window, App& app) {
  Point at = (position_ ? *position_ : bounds.origin) + offset_;
  Size s = bounds.size;
  if (corner_ == Corner::TopRight || corner_ == Corner::BottomRight) at.x -= s.width;
  if (corner_ == Corner::BottomLeft || corner_ == Corner::BottomRight) at.y -= s.height;
  Size vp = window.viewport_size();
  // Keep the overlay inside the window: slide it back from the far edges, then the near ones.
  if (at.x + s.width > vp.width) at.x = vp.width - s.width;
  if (at.y + s.height > vp.height) at.y = vp.height - s.height;
  // The near edges come last so that an oversized box keeps its top-left visible: 1000 wide in an
  // 800 window gives -200, then 0.
  if (at.x < px(0)) at.x = px(0);
  if (at.y < px(0)) at.y = px(0);
  for (auto& c : children_) c.prepaint_at(at, window, app);
}

void Anchored::paint(const Bounds&, Window& window, App& app) {
  for (auto& c : children_) c.paint(window, app);
}

layout::NodeId Canvas::request_layout(Window& window, App&) {
  return window.layout_engine().add(&style_.layout, {});
}

layout::NodeId Measured::request_layout(Window& window, App&) {
  return window.layout_engine().add_measured(&style_.layout, measure_);
}

}  // namespace ui
