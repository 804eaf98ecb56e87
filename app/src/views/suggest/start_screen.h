#pragma once
// What the main column shows with no session open: the brand mark, "What should we build
// today?", the working folder (pressed, another one is chosen) and the four start chips, each
// filling the composer with its starter prompt.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <cstddef>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Nothing in the transcript: no session is open, or the one open is still empty (its load found
// nothing, no turn runs in it, nothing of it is rewound and no request of the agent waits).
bool start_screen_shown(const Root& root);

// Puts starter prompt `index` into the composer and gives the composer the keyboard; an index
// past the last does nothing.
void run_start_prompt(Root& root, std::size_t index, ui::Window& window, ui::Context<Root>& cx);

ui::AnyElement render_start_screen(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                   const ViewColors& c);

}  // namespace app
