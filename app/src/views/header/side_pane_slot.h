#pragma once
// The slot beside the transcript where the visible side pane goes. The panes themselves come
// later; until one is built its slot says so in one line.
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

// "The terminal is not available in this version yet." and the like, by pane name.
std::string side_pane_unavailable_text(std::string_view pane);

// The slot ("side-pane"), while a pane shows: its width that of the pane, its close control
// "side-pane-close" hiding it; none while the pane is "none".
std::optional<ui::AnyElement> render_side_pane_slot(Root& root, ui::Window& window,
                                                    const ViewColors& colors,
                                                    ui::Context<Root>& cx);

}  // namespace app
