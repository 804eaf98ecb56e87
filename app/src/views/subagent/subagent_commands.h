#pragma once
// The window's side of the subagent pane: it makes the pane, hands it what it draws of the
// subagent open in the split (the brief and the rows drawn with the transcript's step views),
// and runs what the person does in it: stopping the subagent, going back to the list, closing
// the pane and writing to the subagent.
#include "ui/src/element.h"

namespace ui {
class App;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement render_subagent_pane(Root& root, ui::Window& window, ui::Context<Root>& cx);

// The pane's message field and its subscription go away whenever the pane is not shown, and
// with them any text typed into it.
void forget_subagent_message_field(Root& root, ui::App& app);

}  // namespace app
