/*
 * Moves the keyboard between overlays and the rest of the window. Requests are only noted in each
 * overlay's slot and carried out together later, when the window is at hand. A slot holds one
 * request, so a newer one replaces an older one not yet applied.
 */
#include "app/src/core/overlay_focus.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// The field an overlay gives the keyboard to when it has one open.
std::optional<ui::FocusHandle> overlay_field(const Root& root, OverlayFocus overlay,
                                             const ui::App& app) {
  switch (overlay) {
    case OverlayFocus::History:
      if (const auto& held = root.sessions.history_field) return held->field.read(app).focus_handle;
      return std::nullopt;
    default: return std::nullopt;
  }
}

void move_focus(const ui::FocusHandle& target, ui::Window& window) {
  if (!target.is_focused(window)) target.focus(window);
}

}  // namespace

void request_overlay_focus(Root& root, OverlayFocus overlay, FocusRequest request) {
  root.view.overlay_focus[overlay].request = request;
}

const ui::FocusHandle& overlay_focus_handle(const Root& root, OverlayFocus overlay) {
  return root.view.overlay_focus[overlay].own;
}

void apply_overlay_focus_requests(Root& root, ui::Window& window) {
  // Later overlays win: restoring from Palette and taking for History in one frame ends with the
  // keyboard in History.
  for (std::size_t i = 0; i < kOverlayFocusCount; ++i) {
    const auto overlay = static_cast<OverlayFocus>(i);
    OverlayFocusSlot& slot = root.view.overlay_focus[overlay];
    // Emptying the slot while reading it makes each request act once.
    const std::optional<FocusRequest> request = std::exchange(slot.request, std::nullopt);
    if (!request) continue;
    if (*request == FocusRequest::Restore) {
      const std::optional<ui::FocusHandle> saved = std::exchange(slot.saved, std::nullopt);
      move_focus(saved.value_or(root.view.composer.root_focus), window);
      continue;
    }
    const ui::FocusHandle target = overlay_field(root, overlay, window.app()).value_or(slot.own);
    const std::optional<ui::FocusHandle> had = window.focused();
    // Taking again while the overlay already has the keyboard must not overwrite the saved
    // element, or restoring would lead back into the overlay.
    if (had && *had != target) slot.saved = *had;
    move_focus(target, window);
  }
}

}  // namespace app
