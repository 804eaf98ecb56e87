#pragma once
// The root element's key handling: the application-wide actions of the key context "Root",
// the stop key, and typing into the composer from anywhere in the window.
#include "ui/src/div.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Adds the root's focus tracking and its action and key listeners to the root element.
ui::Div root_listeners(ui::Div frame, Root& root, ui::Context<Root>& cx);

}  // namespace app
