#include "app/src/views/overlays/overlay_focus.h"

#include "app/src/core/root.h"
#include "app/src/views/plugins/panel_commands.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

// The element an opened overlay moves the keyboard to: its search field when it has one drawn,
// else its own focus handle.
ui::FocusHandle take_target(Root& root, Overlay o, ui::Window& window) {
  if (o == Overlay::History && root.sessions.history_field)
    return root.sessions.history_field->field.read(window.app()).focus_handle;
  if (auto field = panel_focus_target(root, o, window)) return *field;
  if (o == Overlay::Schedules && !root.schedules.fields.empty())
    return root.schedules.fields.front().field.read(window.app()).focus_handle;
  return root.view.overlays.slot(o).focus;
}

void take(Root& root, Overlay o, ui::Window& window) {
  OverlaySlot& slot = root.view.overlays.slot(o);
  const ui::FocusHandle target = take_target(root, o, window);
  if (const auto focused = window.focused(); focused && *focused != target) slot.saved = *focused;
  target.focus(window);
}

void restore(Root& root, Overlay o, ui::Window& window) {
  OverlaySlot& slot = root.view.overlays.slot(o);
  const ui::FocusHandle& home = root.view.composer.root_focus;
  // An element that was not in the last frame is gone (a field dropped meanwhile).
  if (auto saved = std::exchange(slot.saved, std::nullopt);
      saved && window.focus_ancestor_of(home.id(), saved->id())) {
    saved->focus(window);
    return;
  }
  // Closing the settings panel with nothing remembered gives the keyboard to the composer.
  if (o == Overlay::Settings && root.view.composer.field)
    return focus_text_field(*root.view.composer.field, window);
  home.focus(window);
}

}  // namespace

void apply_overlay_focus(Root& root, ui::Window& window) {
  for (const OverlayFocusMove move : {OverlayFocusMove::Restore, OverlayFocusMove::Take}) {
    for (std::size_t i = 0; i < kOverlayCount; ++i) {
      OverlaySlot& slot = root.view.overlays.slots[i];
      if (slot.request != move) continue;
      slot.request.reset();
      const auto o = static_cast<Overlay>(i);
      if (move == OverlayFocusMove::Take)
        take(root, o, window);
      else
        restore(root, o, window);
    }
  }
}

}  // namespace app
