/*
 * Collects the cards that are waiting into one list and decides whether the header badge shows.
 * Rendering a card can also move the keyboard focus, so every card function runs on each pass,
 * even with nothing pending.
 */
#include "app/src/views/cards/cards.h"

#include "app/src/core/root.h"
#include "app/src/views/cards/card_elements.h"
#include "app/src/views/cards/permission_card.h"
#include "app/src/views/cards/plan_card.h"
#include "app/src/views/cards/question_card.h"
#include "ui/src/ui.h"

namespace app {

std::vector<ui::AnyElement> render_waiting_cards(Root& root, ui::Window& window,
                                                 ui::Context<Root>& cx, const ViewColors&) {
  // Built in the order the focus rules need, shown plan first.
  auto permission = render_permission_card(root, window, cx);
  auto question = render_question_card(root, window, cx);
  auto plan = render_plan_card(root, window, cx);
  std::vector<ui::AnyElement> cards;
  // Pointers let the loop move each card out of its optional; an empty optional adds nothing, so
  // no requests means an empty list.
  for (auto* card : {&plan, &permission, &question})
    if (*card) cards.push_back(std::move(**card));
  return cards;
}

std::optional<ui::AnyElement> render_needs_you_badge(const Root& root, ui::Window& window,
                                                     ui::Context<Root>& cx) {
  if (!root.model.pending.waits_for_person()) return std::nullopt;
  return needs_you_badge(view_theme(window, cx));
}

}  // namespace app
