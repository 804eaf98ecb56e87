#pragma once
// The composer under the transcript: the message field, its attachments and its pills.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement render_composer(Root& root, ui::Window& window, ui::Context<Root>& cx,
                               const ViewColors& colors);

}  // namespace app
