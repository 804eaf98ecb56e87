#pragma once
// The window-wide listeners of the text selection: presses, drags and releases over selectable
// text, Escape to drop the selection, and the copy action bound to Ctrl+C in the root's key
// context (a focused text field binds Ctrl+C deeper and so copies its own selection).
#include "ui/src/action.h"
#include "ui/src/element.h"

#include <functional>
#include <string>

namespace ui {
class App;
class Window;
struct MouseDownEvent;
struct MouseMoveEvent;
}  // namespace ui

UI_ACTION(selection, CopySelection);

namespace app {

using CopyText = std::function<void(std::string text, ui::Window&, ui::App&)>;

// An element drawing nothing that, placed as a child of the root element, registers the
// selection's mouse listeners and the copy action for the frame; `copy` puts the text on the
// clipboard. The first one made for an application also binds Ctrl+C and installs Escape.
ui::AnyElement install_selection_listeners(CopyText copy);

void selection_mouse_down(const ui::MouseDownEvent& event, ui::Window& window);
void selection_mouse_move(const ui::MouseMoveEvent& event, ui::Window& window);
void selection_mouse_up(ui::Window& window);

}  // namespace app
