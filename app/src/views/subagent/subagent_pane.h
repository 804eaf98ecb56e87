#pragma once
// The subagent pane, in the tasks pane's place while a subagent is open: its title and model,
// the brief it was given (shortened when long), its transcript as it grows, a pulse while it
// works, a stop button, and a field that writes to it.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement render_subagent_pane(Root& root, const ViewColors& c, ui::Window& window,
                                    ui::Context<Root>& cx);

// A brief is long beyond 420 bytes or 7 lines.
bool brief_is_long(std::string_view brief);

}  // namespace app
