/*
 * Scrolls a box by wheel and by thumb through one scroll handle, which an app global keeps under
 * the box's id. Building the box places the thumb from the last layout's sizes; painting registers
 * the window listeners, which need the hitbox inserted earlier in the frame. A press on the thumb
 * stores a drag in a second global, and the listener of the box with that id turns moves into
 * offsets.
 */
#include "app/src/widgets/scroll_box/scroll_box.h"

#include "ui/src/app.h"
#include "ui/src/canvas.h"
#include "ui/src/kept_layout.h"
#include "ui/src/window.h"

#include <algorithm>
#include <map>

namespace app {

namespace {

struct ScrollHandleRegistry {
  std::map<std::string, ui::ScrollHandle, std::less<>> handles;
};

// The pointer and the offset at the press. Moves are measured from these, so nothing is lost when
// the pointer overshoots an end and comes back.
struct ThumbDrag {
  std::string id;
  float pointer_y = 0;
  float offset_y = 0;
};
// One slot for the whole app: a new press replaces a drag still held.
struct ThumbDragSlot {
  std::optional<ThumbDrag> drag;
};

std::optional<ThumbDrag>& thumb_drag(ui::App& app) {
  return app.default_global<ThumbDragSlot>().drag;
}

// The box's window listeners: the wheel over it, and the moves and release of a thumb drag.
void register_listeners(ui::Window& window, std::string id, ui::ScrollHandle handle,
                        ui::HitboxId hitbox) {
  window.on_mouse_event([id = std::move(id), handle, hitbox](const ui::MouseEvent& ev,
                                                             ui::DispatchPhase phase, ui::Window& w,
                                                             ui::App& a) mutable {
    if (const auto* wheel = std::get_if<ui::ScrollWheelEvent>(&ev)) {
      if (phase != ui::DispatchPhase::Capture || !w.hitbox_hovered(hitbox)) return;
      const ui::Point d = wheel->delta.pixels(w.line_height());
      if (std::abs(d.y.f()) <= std::abs(d.x.f())) return;
      const float m = handle.max_offset().height.f();
      if (m <= 0) return;
      ui::Point off = handle.offset();
      // Offsets run from 0 at the top to -m at the end: with m 300 and offset -280, a delta of -50
      // gives -300, not -330.
      const float next = std::clamp(off.y.f() + d.y.f(), -m, 0.f);
      // At either end the event is not stopped, so other listeners can still use it.
      if (next == off.y.f()) return;
      off.y = ui::px(next);
      handle.set_offset(off);
      a.stop_propagation();
      w.refresh();
      return;
    }
    if (phase != ui::DispatchPhase::Bubble) return;
    std::optional<ThumbDrag>& drag = thumb_drag(a);
    if (const auto* move = std::get_if<ui::MouseMoveEvent>(&ev)) {
      if (!drag || drag->id != id) return;
      // A move with no button held means the release never arrived here, so the drag ends.
      if (!move->dragging()) {
        drag.reset();
        return;
      }
      const float h = handle.bounds().size.height.f(), m = handle.max_offset().height.f();
      const auto thumb = thumb_geometry(h, m, handle.offset().y.f());
      if (!thumb) return;
      // The thumb's travel stands for all of m: with h 200 and m 600 the thumb is 50 long, so 30
      // along the 150 of travel scrolls 30 * 600 / 150 = 120. The floor of 1 avoids a division by
      // zero when the thumb fills the box.
      const float travel = std::max(h - thumb->length, 1.f);
      const float next = std::clamp(
          drag->offset_y - (move->position.y.f() - drag->pointer_y) * m / travel, -m, 0.f);
      ui::Point off = handle.offset();
      off.y = ui::px(next);
      handle.set_offset(off);
      w.refresh();
    } else if (std::holds_alternative<ui::MouseUpEvent>(ev)) {
      drag.reset();
    }
  });
}

}  // namespace

ui::ScrollHandle scroll_handle_for(ui::App& app, std::string_view id) {
  auto& handles = app.default_global<ScrollHandleRegistry>().handles;
  auto it = handles.find(id);
  if (it == handles.end()) it = handles.emplace(std::string(id), ui::ScrollHandle()).first;
  return it->second;
}

// With h 200, m 600 and y -300 the length is 200 * 200 / 800 = 50 and the top (200 - 50) * 0.5 =
// 75.
std::optional<ThumbGeometry> thumb_geometry(float h, float m, float y) {
  if (h <= 0 || m < 0.5f) return std::nullopt;
  // At least 24 long, but no longer than the viewport itself.
  const float length = std::min(h, std::max(h * h / (h + m), 24.f));
  const float f = std::clamp(-y / m, 0.f, 1.f);
  return ThumbGeometry{length, (h - length) * f};
}

void begin_thumb_drag(ui::App& app, std::string id, float pointer_y, float offset_y) {
  thumb_drag(app) = ThumbDrag{std::move(id), pointer_y, offset_y};
}

ui::AnyElement scroll_box(ui::App& app, std::string id, ui::Div content, ui::Rgba thumb_color) {
  ui::ScrollHandle handle = scroll_handle_for(app, id);
  // From the sizes the last layout left; a box new or resized since is known only once this
  // frame is laid out, and then asks for the frame that draws its thumb where it belongs.
  // The wheel moves the thumb without a notify: a kept box is drawn again where it moved.
  const auto thumb = ui::read_while_kept([handle] {
    return thumb_geometry(handle.bounds().size.height.f(), handle.max_offset().height.f(),
                          handle.offset().y.f());
  });
  ui::Div box = ui::div().relative().child(std::move(content).track_scroll(handle));
  // Shared by the two canvas callbacks: the first stores the hitbox, the second hands it to the
  // listeners.
  auto hitbox = std::make_shared<ui::HitboxId>(0);
  std::move(box).child(
      ui::canvas([hitbox](const ui::Bounds& b, ui::Window& w,
                          ui::App&) { *hitbox = w.insert_hitbox(b, false); },
                 [id, handle, hitbox, thumb](const ui::Bounds&, ui::Window& w, ui::App&) {
                   register_listeners(w, id, handle, *hitbox);
                   if (thumb_geometry(handle.bounds().size.height.f(),
                                      handle.max_offset().height.f(),
                                      handle.offset().y.f()) != thumb)
                     w.refresh();
                 })
          .absolute()
          .top(ui::px(0))
          .left(ui::px(0))
          .w(ui::relative(1))
          .h(ui::relative(1)));
  if (!thumb) return box;
  return std::move(box).child(
      ui::div()
          .id(id + "-thumb")
          .absolute()
          .top(ui::px(thumb->top))
          .right(ui::px(2))
          .w(ui::px(6))
          .h(ui::px(thumb->length))
          .rounded(ui::px(9999))
          .bg(thumb_color)
          .cursor(ui::CursorStyle::Arrow)
          .on_mouse_down(ui::MouseButton::Left,
                         [id, handle](const ui::MouseDownEvent& e, ui::Window&, ui::App& a) {
                           a.stop_propagation();
                           // The drag carries the box's id, not the thumb's, because the listener
                           // compares it with its own.
                           begin_thumb_drag(a, id, e.position.y.f(), handle.offset().y.f());
                         }));
}

}  // namespace app
