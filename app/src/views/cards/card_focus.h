#pragma once
// A card takes the keyboard once per request, and only when the person is not typing elsewhere;
// when its request goes, a card that held the keyboard hands it to the composer.
#include "ui/src/focus.h"

#include <optional>
#include <string>

namespace ui {
class Window;
}

namespace app {

struct Root;

// `or_empty_composer`: the question card also takes the keyboard from an empty composer.
void take_card_focus(Root& root, const std::string& request_id, std::optional<std::string>& shown,
                     const ui::FocusHandle& card, ui::Window& window, bool or_empty_composer);
void release_card_focus(Root& root, std::optional<std::string>& shown, const ui::FocusHandle& card,
                        ui::Window& window);

}  // namespace app
