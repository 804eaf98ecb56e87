#include "app/src/views/composer/composer.h"

#include "ui/src/ui.h"

namespace app {

ui::AnyElement render_composer(Root&, ui::Window&, ui::Context<Root>&, const WindowColors&) {
  return ui::div();
}

}  // namespace app
