#pragma once
// The window's side of the file pane: it makes the pane, hands it what it draws of the model's
// open file and the file's loaded state, and runs what the person does in it.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The pane as the side-pane slot's body.
ui::AnyElement render_file_pane_body(Root& root, const ViewColors& c, ui::Window& window,
                                     ui::Context<Root>& cx);

}  // namespace app
