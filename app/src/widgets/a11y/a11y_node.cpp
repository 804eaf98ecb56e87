/*
 * Records where accessible elements lie in each frame and draws the keyboard's focus ring.
 * attach_a11y_node lays a canvas over an element; once laid out, it adds the element to the
 * registry's lists for the frame, and when painted it may draw the ring. a11y_publisher has to run
 * after all those canvases, as it hands the lists over and empties the list of places for the next
 * frame.
 */
#include "app/src/widgets/a11y/a11y_node.h"

#include "ui/src/canvas.h"
#include "ui/src/overlay.h"
#include "ui/src/paint.h"
#include "ui/src/window.h"

#include <limits>

namespace app {

// Edges that only touch do not count: a box from 0 to 100 is out of sight of a mask that starts at
// 100.
bool a11y_node_visible(const ui::Bounds& b, const ui::Bounds& m) {
  const float bx = b.origin.x.f(), by = b.origin.y.f();
  const float bw = b.size.width.f(), bh = b.size.height.f();
  const float mx = m.origin.x.f(), my = m.origin.y.f();
  const float mw = m.size.width.f(), mh = m.size.height.f();
  return bx + bw > mx && bx < mx + mw && by + bh > my && by < my + mh;
}

ui::Bounds focus_ring_bounds(const ui::Bounds& bounds) { return bounds.dilate(ui::px(2)); }

// A control at the window's left edge has a ring starting at -2; it is cut to 0, so that side's
// stroke stays visible.
ui::Bounds focus_ring_bounds(const ui::Bounds& bounds, const ui::Size& window) {
  const ui::Bounds ring = focus_ring_bounds(bounds);
  const ui::Bounds inside{ui::Point{}, window};
  // A ring inside the window is left as it is, to the bit.
  const bool within = ring.left() >= inside.left() && ring.top() >= inside.top() &&
                      ring.right() <= inside.right() && ring.bottom() <= inside.bottom();
  return within ? ring : ring.intersect(inside);
}

// The closures run after this returns and hold the registry's list pointers, not the registry.
// `role` is a view, so its text must outlive the frame; a literal does.
ui::Div attach_a11y_node(ui::Div element, const A11yRegistry& registry, std::string id,
                         std::string label, std::string_view role,
                         std::optional<ui::FocusHandle> focus, ui::Rgba ring) {
  auto record = [nodes = registry.frame_nodes, places = registry.frame_places, id,
                 label = std::move(label),
                 role](const ui::Bounds& b, ui::Window& window, ui::App&) {
    const ui::Bounds visible =
        window.content_mask().value_or(ui::Bounds{ui::Point{}, window.viewport_size()});
    const bool in_sight = a11y_node_visible(b, visible);
    // A control a scrolled box holds out of sight is no node of the tree, but the keyboard
    // reaches it, and the box brings it into view.
    if (!in_sight && !window.within_scroll_reach(b)) return;
    const std::optional<ui::Window::ScrollBox> box = window.outermost_scroll_box();
    // Places include controls that can be scrolled into view, nodes only those in sight. Serial 0
    // stands for a control outside any scroll box.
    places->push_back(
        A11yPlace{id, b, in_sight, box ? box->serial : 0, box ? box->viewport : ui::Bounds{}});
    if (!in_sight) return;
    nodes->push_back(A11yNode{id, label, role, b.origin.x.f(), b.origin.y.f(), b.size.width.f(),
                              b.size.height.f()});
  };
  auto paint_ring = [shown = registry.focus_ring_visible, focus = std::move(focus), ring](
                        const ui::Bounds& b, ui::Window& window, ui::App&) {
    // The flag is read through its pointer at paint time, so a change made after the element was
    // built still counts.
    if (!*shown || !focus || !focus->is_focused(window)) return;
    const ui::Edges<ui::Pixels> border = ui::Edges<ui::Pixels>::all(ui::px(2));
    window.painter().quad(ui::Quad{focus_ring_bounds(b, window.viewport_size()), ui::Background{},
                                   border, ring, ui::BorderStyle::Solid,
                                   ui::Corners<ui::Pixels>::all(ui::px(6))});
  };
  // Being absolute, the canvas takes no room in the layout, and its full size gives it the
  // element's bounds.
  return std::move(element).child(ui::canvas(std::move(record), std::move(paint_ring))
                                      .absolute()
                                      .top(ui::px(0))
                                      .left(ui::px(0))
                                      .size_full());
}

ui::AnyElement a11y_publisher(A11yRegistry& registry) {
  // Deferred above everything, so it is laid out after every other element, popovers too.
  auto publish = [nodes = registry.frame_nodes, published = registry.published_nodes,
                  recorded = registry.frame_places,
                  places = registry.places](const ui::Bounds&, ui::Window&, ui::App&) {
    publish_recorded_nodes(*nodes, *published);
    // The places are the window's own: they change hands without a lock.
    std::swap(*recorded, *places);
    // After the swap this list holds the previous frame's places, which would otherwise mix with
    // the next frame's.
    recorded->clear();
  };
  return ui::deferred(ui::canvas(std::move(publish)).absolute().w(ui::px(0)).h(ui::px(0)))
      .priority(std::numeric_limits<int>::max());
}

}  // namespace app
