#pragma once
// The memory panel's body inside its overlay frame: the search box and the list of standing
// rules and hits on the left, the chosen memory whole on the right with its forget prompt, and
// the line saying what the engine's memory holds.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Makes the search field while the panel is open (focused once after each opening).
void ensure_memory_search_field(Root& root, ui::Window& window, ui::Context<Root>& cx);

ui::AnyElement render_memory_body(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                  const ViewColors& c);

}  // namespace app
