#pragma once
// The slot beside the transcript where the visible side pane goes, filled by the panes one entry
// each.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Whether the slot has a pane of this name ("terminal", "diff", "browser", "tasks", "plan",
// "file").
bool is_side_pane(std::string_view pane);

// The slot ("side-pane"), while a pane shows: its width that of the pane, its close control
// "side-pane-close" hiding it; none while the pane is "none".
std::optional<ui::AnyElement> render_side_pane_slot(Root& root, const ViewColors& colors,
                                                    ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
