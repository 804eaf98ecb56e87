/*
 * Draws one session of the sidebar and words its state. A pending delete confirmation comes first,
 * then a rename field, and only without either the normal row. That row's highlight state picks
 * what its end slot holds: the menu button, a dot for a busy session, or nothing. Clicks and
 * hovers act through the root, by the session's id.
 */
#include "app/src/views/sidebar/session_row.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/session_title.h"
#include "app/src/model/time_labels.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/views/sidebar/rename_field.h"
#include "app/src/views/sidebar/row_menu.h"
#include "app/src/views/time_label.h"
#include "ui/src/ui.h"

namespace app {

std::string worktree_branch_label(const SavedWorktree& worktree) {
  constexpr std::string_view kPrefix = "quelvarine/";
  std::string_view branch = worktree.branch;
  // Taken off once and only at the start: the prefix followed by "fix-login" gives "fix-login",
  // and a branch without it stays whole.
  if (branch.starts_with(kPrefix)) branch.remove_prefix(kPrefix.size());
  return std::string(branch);
}

// A waiting request wins over running, so a session that is both reads "needs you".
std::optional<std::string> session_busy_text(bool needs_you, bool running) {
  if (needs_you) return "needs you";
  if (running) return "working";
  return std::nullopt;
}

std::string session_status_text(bool needs_you, bool running, double updated, double now) {
  // The time label is worked out even for a busy session, as value_or evaluates its argument
  // first; it is used only at rest.
  return session_busy_text(needs_you, running).value_or(relative_time_label(updated, now));
}

ui::AnyElement render_session_row(Root& root, const SessionEntry& session, ui::Window&,
                                  ui::Context<Root>& cx, const ViewColors& c) {
  if (root.sessions.delete_confirm == session.id)
    return render_delete_confirm(root, session, c, cx);
  // Gives an element only while this session's row is to show a field; otherwise the normal row
  // follows.
  if (auto field = render_rename_field(root, session, c, cx)) return std::move(*field);
  // Copied for the handlers below, which run later, when the session reference may no longer hold.
  const std::string id = session.id;
  const bool active = root.model.active_session_id == id;
  const bool menu_open = root.sessions.row_menu == id;
  const bool hovered = root.view.hovered_session == id;
  // The keyboard on the row or its menu button shows the button, so the keyboard reaches it.
  const std::optional<std::string> focused = keyboard_focus(root);
  const bool keyboard = focused == "session-" + id || focused == "menu-" + id;
  // Decides between the menu button and the busy dot. An open menu counts, so its button stays
  // after the pointer has left the row.
  const bool highlighted = active || menu_open || hovered || keyboard;
  const bool needs_you = session_needs_you(root.model, id);
  const bool busy = session.running || needs_you;
  // The row is kept across frames while it shows the same; its time follows the clock too.
  const std::optional<std::string> busy_text = session_busy_text(needs_you, session.running);
  // What assistive tools read: a running session shown as "Fix login" becomes "Fix login,
  // working". shown_time_label is called only at rest, so a busy row does not depend on the clock.
  const std::string label = display_session_title(session.title) + ", " +
                            (busy_text ? *busy_text : shown_time_label(root, session.updated, cx));
  const auto worktree = root.model.worktrees.find(id);
  auto open = [id](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    run_root_command(r, command::OpenSession{id}, window, cx);
  };
  auto hover = [id, weak = cx.weak_entity()](bool inside, ui::Window&, ui::App& app) {
    (void)weak.update(app, [&](Root& r, ui::Context<Root>& cx) {
      if (inside) {
        r.view.hovered_session = id;
      } else if (r.view.hovered_session == id) {
        // Cleared only while it still names this row, so a late leave cannot undo the enter of the
        // next one.
        r.view.hovered_session.reset();
      }
      cx.notify();
    });
  };
  // The selected background wins: the hover colour is used only on a row that is not active. The
  // busy text goes into the label because the dot alone carries no words.
  ui::AnyElement row = accessible_control(
      sidebar_row_base("session-" + id)
          .text_size(c.text_size(14))
          .text_color(c.text)
          .when(active, [&](ui::Div d) { return std::move(d).bg(c.sidebar.selected); })
          .when(!active && (menu_open || hovered),
                [&](ui::Div d) { return std::move(d).bg(c.sidebar.hover); })
          .on_hover(std::move(hover))
          .child(ui::div().flex_1().min_w_0().truncate().child(
              ui::text(display_session_title(session.title))))
          .when(worktree != root.model.worktrees.end(),
                [&](ui::Div d) {
                  // Runs only when the lookup found a worktree, so the iterator can be
                  // dereferenced here.
                  return std::move(d).child(
                      with_tooltip(ui::div()
                                       .id("worktree-" + id)
                                       .flex_shrink_0()
                                       .child(icon(Icon::GitBranch, 13, c.sidebar.text_faint)),
                                   worktree_branch_label(worktree->second), c));
                })
          .child(ui::div()
                     .id("status-" + id)
                     .w(ui::px(24))
                     .h(ui::px(24))
                     .flex()
                     .items_center()
                     .justify_center()
                     .when(highlighted,
                           [&](ui::Div d) {
                             // The slot is 24 by 24 whether it holds the button, the dot or
                             // nothing, so the title's width does not jump as the pointer comes
                             // and goes.
                             return std::move(d).child(
                                 render_row_menu_button(root, session, c, cx));
                           })
                     .when(busy && !highlighted,
                           [&](ui::Div d) {
                             // Gives way to the menu button on a highlighted row, so the two never
                             // share the slot.
                             return std::move(d).child(ui::div()
                                                           .id("running-" + id)
                                                           .w(ui::px(6))
                                                           .h(ui::px(6))
                                                           .rounded_full()
                                                           .bg(c.accent));
                           })),
      root, cx, c, {"session-" + id, label, 200, "row"}, open);
  // Only an open menu needs the outer box, which is positioned so that the menu can be placed
  // against the row.
  if (!menu_open) return row;
  return ui::div().relative().child(std::move(row)).children(render_row_menu(root, session, c, cx));
}

}  // namespace app
