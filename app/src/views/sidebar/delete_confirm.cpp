/*
 * Draws the delete question in a session's row and carries out the answer. The pending question is
 * one session id in `root.sessions.delete_confirm`, so asking about another session replaces the
 * first. `ask_delete` sets it and moves the focus; a button or a key then ends it by handing the
 * keyboard back, clearing the id and, unless the answer was no, running the delete command. The
 * keyboard must be handed back before the id is cleared, because that step does nothing once no
 * question is pending.
 */
#include "app/src/views/sidebar/delete_confirm.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/accessible.h"
#include "app/src/views/elements.h"
#include "app/src/views/header/root_keys.h"
#include "ui/src/keymap.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

// Shared by the frame and the key bindings: Enter and Escape reach the actions below because both
// name the same context.
constexpr std::string_view kDeleteConfirmContext = "DeleteConfirm";

// The confirmation that held the keyboard gives it back to the window as it goes.
void give_back_keyboard(Root& root, ui::Window& window) {
  // Focus that has already moved elsewhere is left there. The request is a flag set on the
  // composer's state; no focus moves in this call.
  if (root.sessions.delete_confirm && root.sessions.delete_focus.contains_focused(window))
    root.view.composer.root_focus_requested = true;
}

}  // namespace

ui::AnyElement render_delete_confirm(Root& root, const SessionEntry& session, const ViewColors& c,
                                     ui::Context<Root>& cx) {
  // The handlers keep their own copy of the id, since they run after this call, when `session` may
  // no longer be valid.
  const std::string id = session.id;
  // Makes the press handler for a deleting button; `worktree` says whether the session's worktree
  // goes too.
  auto remove = [id](bool worktree) {
    return [id, worktree](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
      cx.stop_propagation();
      give_back_keyboard(r, window);
      // The command below uses the captured id, so clearing the pending one first loses nothing.
      r.sessions.delete_confirm.reset();
      run_root_command(r, command::DeleteSession{id, worktree}, window, cx);
    };
  };
  auto keep = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    cx.stop_propagation();
    give_back_keyboard(r, window);
    r.sessions.delete_confirm.reset();
    // No command runs on this path, so the redraw that removes the question is asked for here.
    cx.notify();
  };
  const bool has_worktree = root.model.worktrees.contains(id);
  auto confirm = [](Root& r, const sidebar::ConfirmDelete&, ui::Window& window,
                    ui::Context<Root>& cx) { confirm_delete(r, window, cx); };
  auto dismiss = [](Root& r, const sidebar::CancelDelete&, ui::Window& window,
                    ui::Context<Root>& cx) { dismiss_step(r, window, cx); };
  // The first button is the one Enter presses, drawn as the default: for a session with its own
  // worktree it keeps the worktree, whose removal discards what was not committed there.
  auto button = [&](std::string button_id, std::string label, bool enter, auto press) {
    // The id and label are copied, not moved, because the element and its control entry both need
    // them.
    return accessible_control(
        small_text_button(button_id, label, c)
            .when(enter,
                  [&](ui::Div d) { return std::move(d).bg(c.danger_soft).text_color(c.danger); }),
        root, cx, c, {button_id, label, 200}, std::move(press));
  };
  ui::Div frame =
      ui::div()
          .id("delete-confirm-" + id)
          .key_context(kDeleteConfirmContext)
          .on_action<sidebar::ConfirmDelete>(cx.listener(confirm))
          .on_action<sidebar::CancelDelete>(cx.listener(dismiss))
          .flex()
          .items_center()
          .gap(ui::px(6))
          .h(ui::px(34))
          .px(ui::px(10))
          .rounded(ui::px(8))
          .bg(c.sidebar.hover)
          .child(ui::div()
                     .id("delete-question-" + id)
                     .flex_1()
                     .min_w_0()
                     .truncate()
                     .text_size(c.text_size(13))
                     .text_color(c.danger)
                     .child(ui::text("Delete?")))
          .when(has_worktree,
                [&](ui::Div d) {
                  // The "delete-yes-" id stands for different things in the two branches: here it
                  // removes the worktree as well, while in the branch without one it passes false.
                  // The conditions exclude each other, so the id appears once in a row.
                  return std::move(d)
                      .child(button("delete-keep-" + id, "Keep worktree", true, remove(false)))
                      .child(button("delete-yes-" + id, "With worktree", false, remove(true)));
                })
          .when(!has_worktree,
                [&](ui::Div d) {
                  return std::move(d).child(button("delete-yes-" + id, "Yes", true, remove(false)));
                })
          .child(button("delete-no-" + id, "No", false, keep));
  // While it shows it holds the keyboard: Tab goes round its buttons.
  return holding_keyboard(std::move(frame), root, root.sessions.delete_focus);
}

// Asks for no redraw itself; the row menu's handler does so after calling this.
void ask_delete(Root& root, const std::string& session_id, ui::Window& window) {
  root.sessions.delete_confirm = session_id;
  window.focus(root.sessions.delete_focus);
}

void install_session_key_bindings(ui::App& app) {
  std::vector<ui::KeyBinding> bindings;
  bindings.push_back(ui::KeyBinding::of<sidebar::ConfirmDelete>("enter", kDeleteConfirmContext));
  bindings.push_back(ui::KeyBinding::of<sidebar::CancelDelete>("escape", kDeleteConfirmContext));
  app.bind_keys(std::move(bindings));
}

// Enter deletes keeping the worktree: removing it takes the explicit "With worktree".
void confirm_delete(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  give_back_keyboard(root, window);
  // Taking the id and clearing it in one step means a second Enter finds nothing and returns
  // below.
  auto id = std::exchange(root.sessions.delete_confirm, std::nullopt);
  if (!id) return;
  run_root_command(root, command::DeleteSession{*id, false}, window, cx);
}

}  // namespace app
