#pragma once
// The subagent pane, in the tasks pane's place while a subagent is open: its title and model,
// the brief it was given (shortened when long), its transcript as it grows, a pulse while it
// works, a stop button, and a field that writes to it.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement render_subagent_pane(Root& root, const ViewColors& c, ui::Window& window,
                                    ui::Context<Root>& cx);

// The pane's message field and its subscription go away whenever the pane is not shown, and
// with them any text typed into it.
void forget_subagent_message_field(Root& root);

}  // namespace app
