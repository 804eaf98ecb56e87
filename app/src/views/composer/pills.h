#pragma once
// The left of the composer's bottom row: the session's agent, model and permission mode, each a
// pill that opens a popover to change it for this session.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement render_composer_pills(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                     const ViewColors& colors);

// Moves the keyboard where the last change of a picker asked for; run once per frame.
void apply_picker_focus(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
