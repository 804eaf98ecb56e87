#pragma once
// The window's side of the plan pane: the pane made on its first frame, handed the model's plan
// before each frame it is drawn in, and closed when the person asks.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement render_plan_pane(Root& root, const ViewColors& colors, ui::Window& window,
                                ui::Context<Root>& cx);

}  // namespace app
