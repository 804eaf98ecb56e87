#include "app/src/views/overlays/overlays.h"

#include "ui/src/ui.h"

namespace app {

std::vector<ui::AnyElement> render_overlays(Root&, ui::Window&, ui::Context<Root>&,
                                            const WindowColors&) {
  return {};
}

}  // namespace app
