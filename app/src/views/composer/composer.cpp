#include "app/src/views/composer/composer.h"

#include "app/src/views/composer/pills.h"
#include "ui/src/ui.h"

namespace app {

ui::AnyElement render_composer(Root& root, ui::Window& window, ui::Context<Root>& cx,
                               const WindowColors& colors) {
  return ui::div()
      .id("composer")
      .flex()
      .items_center()
      .px(ui::px(24))
      .pb(ui::px(12))
      .child(render_composer_pills(root, window, cx, colors));
}

}  // namespace app
