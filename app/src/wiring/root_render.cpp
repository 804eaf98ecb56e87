/*
 * Joins the root to the views by handing its render call on.
 */
#include "app/src/core/root.h"
#include "app/src/views/root_view.h"
#include "ui/src/ui.h"

namespace app {

ui::AnyElement Root::render(ui::Window& window, ui::Context<Root>& cx) {
  return render_root(*this, window, cx);
}

}  // namespace app
