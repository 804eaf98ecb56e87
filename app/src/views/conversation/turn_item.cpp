#include "app/src/views/conversation/turn_item.h"

#include "app/src/views/cards/cards.h"
#include "ui/src/ui.h"

namespace app {

std::optional<ui::AnyElement> render_turn_item(Root& root, ui::Window& window,
                                               ui::Context<Root>& cx, const WindowColors& colors) {
  std::vector<ui::AnyElement> cards = render_waiting_cards(root, window, cx, colors);
  if (cards.empty()) return std::nullopt;
  return ui::div().id("turn-item").flex().flex_col().gap(ui::px(12)).children(std::move(cards));
}

}  // namespace app
