#pragma once
// The plan pane ("plan"): the plan the agent proposed for the active session, drawn as markdown,
// with a badge while it waits for the person's approval.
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
