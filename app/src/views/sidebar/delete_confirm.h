#pragma once
// The delete confirmation a session row shows in place of its title: "Delete?", then "Keep
// worktree" and "With worktree" for a session with its own worktree, else "Yes", and "No". It
// holds the keyboard while it shows; Enter presses its first button, drawn as the default, which
// keeps the worktree: only "With worktree" removes it.
#include "app/src/views/view_colors.h"
#include "ui/src/action.h"
#include "ui/src/div.h"

#include <string>

namespace ui {
class App;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

UI_ACTION(sidebar, ConfirmDelete);
UI_ACTION(sidebar, CancelDelete);

struct Root;
struct SessionEntry;

ui::AnyElement render_delete_confirm(Root& root, const SessionEntry& session,
                                     const ViewColors& colors, ui::Context<Root>& cx);

// The confirmation's Enter, here and in the window: the session is deleted keeping its worktree.
// (Its Escape is the window's one escape chain, `dismiss_step`.)
void confirm_delete(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Shows the confirmation in the session's row and gives it the keys.
void ask_delete(Root& root, const std::string& session_id, ui::Window& window);

// Enter and Escape while the confirmation has the focus.
void install_session_key_bindings(ui::App& app);

}  // namespace app
