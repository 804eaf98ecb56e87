#include "app/src/views/cards/cards.h"

#include "ui/src/ui.h"

namespace app {

std::vector<ui::AnyElement> render_waiting_cards(Root&, ui::Window&, ui::Context<Root>&,
                                                 const WindowColors&) {
  return {};
}

}  // namespace app
