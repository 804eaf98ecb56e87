#include "app/src/views/overlays/overlays.h"

#include "app/src/views/overlays/history_overlay.h"
#include "ui/src/ui.h"

namespace app {

std::vector<ui::AnyElement> render_overlays(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                            const ViewColors& colors) {
  std::vector<ui::AnyElement> out;
  if (auto history = render_history_overlay(root, window, cx, colors))
    out.push_back(std::move(*history));
  return out;
}

}  // namespace app
