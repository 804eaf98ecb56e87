#include "app/src/views/cards/card_focus.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

namespace app {

void take_card_focus(Root& root, const std::string& request_id, std::optional<std::string>& shown,
                     const ui::FocusHandle& card, ui::Window& window, bool or_empty_composer) {
  if (shown == request_id) return;
  shown = request_id;
  const auto focused = window.focused();
  // Anything focused but the window or the root itself keeps the keyboard, unless it is an empty
  // composer the question card may take it from.
  const bool free = !focused || *focused == root.view.composer.root_focus ||
                    (or_empty_composer && root.model.composer.text.empty());
  if (free) card.focus(window);
}

void release_card_focus(Root& root, std::optional<std::string>& shown, const ui::FocusHandle& card,
                        ui::Window& window) {
  if (!shown) return;
  shown.reset();
  if (card.is_focused(window)) root.view.pickers.focus_request = PickerFocus::Composer;
}

}  // namespace app
