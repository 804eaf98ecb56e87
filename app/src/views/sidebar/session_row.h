#pragma once
// One session of the sidebar's list: its title, a badge when it works in a git worktree of its
// own (its branch under the pointer), a dot while it works or waits for the person, a click that
// opens it and, on the active row and under the pointer, the button of its menu. While it is
// renamed or asks to confirm its delete, the row shows that instead.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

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
struct SavedWorktree;

// The worktree's branch as its badge's tooltip shows it, without the prefix every such branch
// shares.
std::string worktree_branch_label(const SavedWorktree& worktree);

// What the row tells of a session at work: "needs you" while a request of it waits for the
// person, else "working" while it runs; none at rest, when it tells how long ago it changed.
std::optional<std::string> session_busy_text(bool needs_you, bool running);
// The same at `now` (ms since the Unix epoch), how long ago it changed at rest ("5m ago").
std::string session_status_text(bool needs_you, bool running, double updated, double now);

ui::AnyElement render_session_row(Root& root, const SessionEntry& session, ui::Window& window,
                                  ui::Context<Root>& cx, const ViewColors& colors);

}  // namespace app
