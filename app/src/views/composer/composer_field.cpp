#include "app/src/views/composer/composer_field.h"

#include "app/src/core/root.h"
#include "ui/src/ui.h"

namespace app {

bool insert_into_composer(Root& root, std::string_view text, ui::Window&, ui::Context<Root>& cx) {
  root.model.composer.text += text;
  root.view.composer.focus_requested = true;
  refresh_state(root);
  cx.notify();
  return true;
}

ui::Div attach_composer_send(ui::Div frame, ui::Context<Root>&) { return frame; }

}  // namespace app
