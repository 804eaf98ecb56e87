#pragma once
// The sidebar's session search: the Search row, the query it filters the session list by (the
// model keeps the filter) and the command that sets it.
#include "app/src/core/command_frame.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <string>

namespace app {

// The Search row, marked while the search card is open.
ui::AnyElement render_search_row(Root& root, const ViewColors& colors, ui::Context<Root>& cx);

json::Value run_command(CommandFrame& f, command::SetSessionSearch& c);

// Opens the search under the Search row with the keyboard in its field.
void open_session_search(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Closes the search (its query cleared), opens the given session, and gives the keyboard back
// to the window.
void open_session_from_list(Root& root, std::optional<std::string> session_id, ui::Window& window,
                            ui::Context<Root>& cx);

}  // namespace app
