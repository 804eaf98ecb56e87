#pragma once
// Editing in place: a session's title in its row, and the name of a new group for a session.
// Each edit ends at its first submit, cancel or loss of focus; the later ones find it gone.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <optional>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct SessionEntry;

// A session the list lacks opens nothing; a pending delete confirmation is abandoned.
void open_rename_field(Root& root, const std::string& session_id, ui::Window& window,
                       ui::Context<Root>& cx);
// With a title: renames unless it is blank or, trimmed, the title it has; none cancels.
void submit_session_rename(Root& root, std::optional<std::string> title, ui::Window& window,
                           ui::Context<Root>& cx);

void open_group_name_field(Root& root, const std::string& session_id, ui::Window& window,
                           ui::Context<Root>& cx);
// With a name that is not blank: makes the group (unless it exists) and moves the session in.
void submit_group_name(Root& root, std::optional<std::string> name, ui::Window& window,
                       ui::Context<Root>& cx);

// The field a row shows in place of its title while it is renamed, or the group-name field under
// it; none when the row edits nothing.
std::optional<ui::AnyElement> render_rename_field(Root& root, const SessionEntry& session,
                                                  const ViewColors& colors, ui::Context<Root>& cx);

}  // namespace app
