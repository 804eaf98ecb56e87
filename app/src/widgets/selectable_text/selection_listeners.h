#pragma once
// The window-wide listeners of the text selection: presses, drags and releases over selectable
// text, and the keys: Escape drops the selection, Ctrl+C copies it (unless a text field has the
// focus: a focused field copies its own selection).
#include "ui/src/element.h"

#include <functional>
#include <string>

namespace ui {
class App;
class Window;
struct MouseDownEvent;
struct MouseMoveEvent;
}  // namespace ui

namespace app {

using CopyText = std::function<void(std::string text, ui::Window&, ui::App&)>;

// An element drawing nothing that, placed as a child of the root element, registers the
// selection's mouse listeners for the frame; `copy` puts a copied selection on the clipboard.
// The first one painted for an application installs the keys.
ui::AnyElement install_selection_listeners(CopyText copy);

void selection_mouse_down(const ui::MouseDownEvent& event, ui::Window& window);
void selection_mouse_move(const ui::MouseMoveEvent& event, ui::Window& window);
void selection_mouse_up(ui::Window& window);

}  // namespace app
