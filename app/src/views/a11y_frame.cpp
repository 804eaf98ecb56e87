#include "app/src/views/a11y_frame.h"

#include "app/src/core/root.h"
#include "app/src/views/composer/composer_field.h"
#include "app/src/widgets/a11y/a11y_node.h"
#include "ui/src/ui.h"

namespace app {

std::optional<std::string> focused_control_id(const Root& root, ui::Window& window) {
  const std::optional<ui::FocusHandle> focused = window.focused();
  if (!focused) return std::nullopt;
  if (auto id = a11y_control_id_for_focus(*root.view.a11y, focused->id())) return id;
  if (composer_field_focused(root, window)) return "composer";
  return std::nullopt;
}

void begin_root_a11y_frame(Root& root, ui::Window& window) {
  begin_a11y_frame(*root.view.a11y);
  apply_pending_focus(*root.view.a11y, root.view.pending_focus, window);
  std::optional<std::string> focused = focused_control_id(root, window);
  // A control given the keyboard before it was first drawn (a field its card focuses as it
  // opens) registers only in this frame: one more frame names it, so the next Tab goes on from
  // it rather than from the window's first control.
  const std::optional<ui::FocusHandle> held = window.focused();
  if (focused || !held) {
    root.view.unnamed_focus.reset();
  } else if (root.view.unnamed_focus != held->id()) {
    root.view.unnamed_focus = held->id();
    window.on_next_frame([](ui::Window& w, ui::App&) { w.refresh(); });
  }
  if (focused != root.model.focus.id) {
    root.model.focus.id = std::move(focused);
    root.dirty = true;
  }
}

ui::Div root_a11y_hooks(ui::Div frame, Root& root, ui::Context<Root>& cx) {
  // A press of any button anywhere ends the keyboard's turn: the ring goes until the next move.
  auto hide_ring = [](Root& r, const ui::MouseDownEvent&, ui::Window&, ui::Context<Root>& c) {
    if (!std::exchange(*r.view.a11y->focus_ring_visible, false)) return;
    c.notify();
  };
  return std::move(frame)
      .capture_any_mouse_down(cx.listener(hide_ring))
      .child(a11y_publisher(*root.view.a11y));
}

}  // namespace app
