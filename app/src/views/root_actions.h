#pragma once
// The root element's key handling: the application-wide actions of the key context "Root",
// the stop key, and typing into the composer from anywhere in the window.
#include "ui/src/div.h"

namespace ui {
class Window;
template <class T>
class Context;
struct KeyDownEvent;
}  // namespace ui

namespace app {

struct Root;

// Adds the root's focus tracking and its action and key listeners to the root element.
ui::Div root_listeners(ui::Div frame, Root& root, ui::Context<Root>& cx);

// The escape chain in "Root", tried in this order until one acts: the mode menu closes; the
// active session's running turn stops, unless a menu, picker or delete confirmation is open;
// the topmost open thing closes (the confirmation and menus, then a picker, then the side pane).
void close_menus_on_escape(Root& root, ui::Context<Root>& cx);
void stop_on_escape(Root& root, ui::Window& window, ui::Context<Root>& cx);
void cancel_on_escape(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Printable text typed while nothing else claims it goes into the composer.
void type_to_compose(Root& root, const ui::KeyDownEvent& event, ui::Window& window,
                     ui::Context<Root>& cx);

}  // namespace app
