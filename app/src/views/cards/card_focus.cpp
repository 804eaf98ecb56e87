#include "app/src/views/cards/card_focus.h"

#include "app/src/core/root.h"
#include "app/src/views/composer/composer_field.h"
#include "ui/src/ui.h"

namespace app {

void take_card_focus(Root& root, const std::string& request_id, std::optional<std::string>& shown,
                     const ui::FocusHandle& card, ui::Window& window, bool or_empty_composer) {
  if (shown == request_id) return;
  shown = request_id;
  const auto focused = window.focused();
  const ui::FocusHandle& root_focus = root.view.composer.root_focus;
  // The keyboard is free when nothing holds it, the root holds it, or what held it is gone from
  // the window; the question card may also take it from an empty composer.
  const bool free = !focused || *focused == root_focus ||
                    !window.focus_ancestor_of(root_focus.id(), focused->id()) ||
                    (or_empty_composer && composer_field_focused(root, window) &&
                     root.model.composer.text.empty());
  if (free) card.focus(window);
}

void release_card_focus(Root& root, std::optional<std::string>& shown, const ui::FocusHandle& card,
                        ui::Window& window) {
  if (!shown) return;
  shown.reset();
  if (card.is_focused(window)) root.view.pickers.focus_request = PickerFocus::Composer;
}

}  // namespace app
