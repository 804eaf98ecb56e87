#pragma once
// The window-wide keys of the key context "Root" that act on the session and on what is open:
// the escape chain, F2 and Ctrl+Backspace on the active session, Enter confirming a pending
// delete, the permission-mode and transcript-view cycles, the chapter list, and typing into
// the composer from anywhere in the window.
#include "ui/src/div.h"
#include "ui/src/focus.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
struct KeyDownEvent;
}  // namespace ui

namespace app {

struct Root;

// The escape chain, tried in this order until one acts: dictation stops; the chapter list, the
// mode menu and the usage popover close; the running turn stops unless a picture, the search
// card, a confirmation or a menu is open; then `dismiss_step`.
void close_menus_on_escape(Root& root, ui::Window& window, ui::Context<Root>& cx);
void stop_on_escape(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Closes the first open thing of one table: the picture viewer, then the session search card,
// then the delete confirmation and the menus (a row's, the mode menu, the sidebar's More and the
// person's) together, then the model picker, then the agent picker, then the side pane. The same
// handler serves the confirmation's own escape.
void dismiss_step(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Something covers the window or waits for an answer, and typed text belongs to it.
bool window_covered(const Root& root);
// Printable text typed while nothing else claims it goes into the composer.
void type_to_compose(Root& root, const ui::KeyDownEvent& event, ui::Window& window,
                     ui::Context<Root>& cx);

// Adds the listeners of these keys to the root element.
ui::Div root_key_listeners(ui::Div frame, ui::Context<Root>& cx);

}  // namespace app
