#pragma once
// What the header's toggles and their keys do: show a side pane or hide it, show or hide the
// session rail, open or close the chapter list.
#include "app/src/core/command_frame.h"

#include <string_view>

namespace app {

json::Value run_command(CommandFrame& f, command::ShowSidePane& c);
json::Value run_command(CommandFrame& f, command::OpenChapters& c);

// Shows the pane, or hides the side pane when the pane is the one shown.
void toggle_side_pane(Root& root, std::string_view pane, ui::Window& window, ui::Context<Root>& cx);
// Flips the rail's visibility as it is at the press; a rail that is on but gave way for room is
// given the room instead.
void toggle_rail(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Shows the sidebar, closing the side pane when the window has no room for both.
void show_sidebar(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Closes an open chapter list, else opens it ("this session has no prompts yet" without one).
void on_toggle_chapters(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
