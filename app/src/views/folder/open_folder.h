#pragma once
// Opening a project folder: the desktop's folder dialog first, else (for the rest of the run)
// the typed-path field under the sidebar's Search row (over the window's corner while the sidebar
// has no room); the chosen folder becomes the active project off the UI thread.
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <string>

namespace app {

void choose_project_folder(Root& root, ui::Window& window, ui::Context<Root>& cx);
void open_folder_field(Root& root, ui::Window& window, ui::Context<Root>& cx);
void open_chosen_folder(Root& root, std::string path);
// Opens the typed or chosen `path` (relative to the active project) as the active project on a
// worker; ProjectOpened answers `reply`.
void open_project_folder(Root& root, std::string path, ReplySlot reply);
// The parent folder of the active project and one separator, or nothing without one.
std::string folder_field_start(std::string_view active_project);

// The field's card, while it is open.
std::optional<ui::AnyElement> render_folder_field(Root& root, const ViewColors& colors,
                                                  ui::Context<Root>& cx);
// The same card over the window's top left corner, where the sidebar would hold it: for a window
// whose sidebar gave way to the panes, so that the field is seen wherever it was opened from.
std::optional<ui::AnyElement> render_folder_field_over_window(Root& root, const ViewColors& colors,
                                                              ui::Context<Root>& cx);

json::Value run_command(CommandFrame& f, command::OpenProject& c);
json::Value run_command(CommandFrame& f, command::ChooseProjectFolder& c);
void handle_message(Root& root, message::ProjectOpened& m);

}  // namespace app
