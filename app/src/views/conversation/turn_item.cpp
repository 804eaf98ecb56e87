/*
 * Stacks the waiting cards above the live row in one column, in the order they are pushed.
 */
#include "app/src/views/conversation/turn_item.h"

#include "app/src/views/cards/cards.h"
#include "app/src/views/conversation/live_row.h"
#include "ui/src/ui.h"

namespace app {

std::optional<ui::AnyElement> render_turn_item(Root& root, ui::Window& window,
                                               ui::Context<Root>& cx, const ViewColors& colors) {
  std::vector<ui::AnyElement> items = render_waiting_cards(root, window, cx, colors);
  if (auto live = render_live_row(root, window, cx, colors)) items.push_back(std::move(*live));
  // An empty result lets the transcript leave out the spacing it puts around an item, which an
  // empty column would still get.
  if (items.empty()) return std::nullopt;
  return ui::div()
      .id("turn-item")
      .flex()
      .flex_col()
      .gap(ui::px(14))
      .mt(ui::px(-8))
      .children(std::move(items));
}

}  // namespace app
