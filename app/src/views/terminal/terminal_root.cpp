/*
 * Joins the terminal pane to the root. render_terminal_pane takes a snapshot of the active
 * terminal and puts it in the pane; the pane's events come back to OnTerminalEvent, which calls
 * the functions here. Work that needs the model and the sender runs in a frame made by
 * in_terminal_frame, while clearing, scrolling, resizing and cancelling go to the terminals' state
 * directly. Functions such as restart_terminal share their name with the one they forward to and
 * differ from it by taking the Root.
 */
#include "app/src/views/terminal/terminal_root.h"

#include "app/src/core/changes_state.h"
#include "app/src/core/composer_commands.h"
#include "app/src/core/feature_frame.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/session_requests.h"
#include "app/src/model/composer_text.h"
#include "app/src/model/session_edits.h"
#include "app/src/settings/theme.h"
#include "app/src/views/folder/open_folder.h"
#include "app/src/views/terminal/terminal_pane.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Runs one of the terminals' handlers in the root's frame; a change to the shown terminal has
// the window drawn again.
template <typename Handler>
decltype(auto) in_terminal_frame(Root& root, Handler&& handler) {
  // The frame lives only for this call, so a handler must not keep it. What run_and_carry_out
  // returns is passed on, which pasting and typing read.
  TerminalFrame frame{root.model, root.sender};
  return run_and_carry_out(root, *root.terminal, frame, std::forward<Handler>(handler));
}

}  // namespace

// Can be null, so callers check before they use it.
TerminalSession* active_terminal(Root& root) { return active_terminal(*root.terminal, root.model); }

void restart_terminal(Root& root, const std::string& key) {
  in_terminal_frame(root, [&](TerminalState& t, TerminalFrame& f) { restart_terminal(t, f, key); });
}

void ensure_terminal(Root& root) {
  in_terminal_frame(root, [](TerminalState& t, TerminalFrame& f) { ensure_terminal(t, f); });
}

void handle_message(Root& root, message::TerminalOutput& m) {
  in_terminal_frame(root,
                    [&](TerminalState& t, TerminalFrame& f) { apply_terminal_output(t, f, m); });
}

void cancel_terminal_folder(Root& root) { cancel_terminal_folder(*root.terminal); }

void switch_terminal_folder(Root& root, const std::string& folder) {
  // The terminals' handler below is not given the folder, only their state and a frame on the
  // model, so the model is changed first. A true result also means there is an active session,
  // which the dereference of its id relies on.
  const bool session_moved = set_session_folder(root.model, folder);
  if (session_moved) {
    // The session's changes and the composer's file suggestions were of the old folder.
    root.model.diff_stale.insert(*root.model.active_session_id);
    clear_suggestions(root.model);
  }
  in_terminal_frame(root, [](TerminalState& t, TerminalFrame& f) { switch_terminal_folder(t, f); });
  if (session_moved) load_pending_requests(root);
  // Set even when no session moved, since the terminals' handler has run either way.
  root.dirty = true;
}

bool terminal_folder_failed(Root& root, const std::string& error) {
  return terminal_folder_failed(*root.terminal, error);
}

namespace {

// The clipboard's owner may be slow to hand it over: the window draws and takes keys meanwhile,
// and the text goes to the shell the paste was asked for, wherever the person has gone since.
void paste_into_terminal(Root& root, ui::Context<Root>& cx) {
  // Taken now and not when the text arrives, because another session may be active by then.
  const std::optional<TerminalPasteTarget> target = paste_target(*root.terminal, root.model);
  cx.app()
      .receive(
          cx.app().read_clipboard(),
          [weak = cx.weak_entity(), target](std::optional<ui::ClipboardItem> item, ui::App& app) {
            (void)weak.update(app, [&](Root& r, ui::Context<Root>& c) {
              // An error is told, and text is pasted when there was a target. An empty clipboard
              // or a missing target changes nothing and shows no notice.
              if (item && item->error) {
                show_error_notice(r, "Could not paste: " + *item->error, c, kFailureNoticeTime);
              } else if (item && item->text && target) {
                auto pasted = in_terminal_frame(r, [&](TerminalState& t, TerminalFrame& f) {
                  return paste_into_target(t, f, *target, *item->text);
                });
                // The terminal can refuse the text; its reason is shown as it stands.
                if (!pasted) show_error_notice(r, pasted.error(), c, kFailureNoticeTime);
              }
              refresh_state(r);
              c.notify();
            });
            return false;
          })
      .detach();
}

}  // namespace

bool on_terminal_key_down(Root& root, const ui::KeyDownEvent& e, ui::Window& window,
                          ui::Context<Root>& cx) {
  const ui::Modifiers& mods = e.keystroke.modifiers;
  const std::string& name = e.keystroke.key;
  // These two tests match terminal_takes_key and have to stay in step with it: the pane has
  // already stopped the event by that function's answer when this runs, and the pane's visitor
  // ignores the result here.
  if (mods.platform || mods.function) return false;
  if (mods.control && mods.shift && (name == "v" || name == "c")) {
    if (name == "v") {
      paste_into_terminal(root, cx);
      // The key counts as taken at once, though the text comes later or may be refused.
      return true;
    }
    TerminalSession* session = active_terminal(root);
    // With no active terminal an empty string is handed over, and the key is still taken.
    copy_to_clipboard(root, session != nullptr ? session->screen_text() : std::string(), window);
    refresh_state(root);
    return true;
  }
  const bool typed = in_terminal_frame(root, [&](TerminalState& t, TerminalFrame& f) {
    return type_terminal_key(t, f, e.keystroke);
  });
  if (typed) refresh_state(root);
  return typed;
}

void clear_terminal(Root& root) {
  clear_terminal(*root.terminal, root.model);
  refresh_state(root);
}

void scroll_terminal(Root& root, int rows) {
  scroll_terminal(*root.terminal, root.model, rows);
  refresh_state(root);
}

bool resize_terminals(Root& root, std::uint16_t rows, std::uint16_t columns) {
  // False means nothing changed, and the caller then leaves the window undrawn.
  if (!resize_terminals(*root.terminal, rows, columns)) return false;
  refresh_state(root);
  return true;
}

namespace {

// What the person did in the pane, run on the root as the pane's own listeners ran it.
struct OnTerminalEvent : RootEventVisit {
  void operator()(const TerminalFolderPressed&) const {
    // A fresh request drops an earlier error, so the pane shows its prompt again. It is set before
    // the choosing starts, so that the answer finds a request waiting.
    root.terminal->folder_request = TerminalFolderRequest{};
    choose_project_folder(root, window, cx);
    cx.notify();
  }
  void operator()(const TerminalClearPressed&) const {
    clear_terminal(root);
    cx.notify();
  }
  void operator()(const TerminalRestartPressed&) const {
    restart_terminal(root, terminal_key(root.model));
    // Asks for the keyboard to go to the screen, since the press was on a header button.
    root.terminal->focus_requested = true;
    refresh_state(root);
    cx.notify();
  }
  void operator()(const TerminalClosePressed&) const {
    run_root_command(root, command::ShowSidePane{"none"}, window, cx);
  }
  void operator()(const TerminalFolderCancelled&) const {
    cancel_terminal_folder(root);
    cx.notify();
  }
  void operator()(const TerminalKeyTyped& e) const {
    (void)on_terminal_key_down(root, e.key, window, cx);
    cx.notify();
  }
  void operator()(const TerminalScrolled& e) const {
    scroll_terminal(root, e.rows);
    cx.notify();
  }
  void operator()(const TerminalGridFitted& e) const {
    // Redrawing only for a real change matters: each redraw measures the grid again, and an
    // unconditional one could go round without end.
    if (resize_terminals(root, e.rows, e.columns)) cx.notify();
  }
};

const ui::Entity<TerminalPane>& terminal_pane(Root& root, ui::Window& window,
                                              ui::Context<Root>& cx) {
  return own_view(
      root.view.terminal_pane,
      [&] { return TerminalPane{.controls = root.view.a11y, .focus = root.terminal->focus}; },
      [](Root& r, const TerminalEvent& e, ui::Window& w, ui::Context<Root>& c) {
        // std::visit needs an overload for each alternative, so a new kind of TerminalEvent does
        // not compile until the visitor handles it.
        std::visit(OnTerminalEvent{r, w, c}, e);
      },
      window, cx);
}

TerminalShown terminal_shown(Root& root, const TerminalStyle& style) {
  TerminalShown shown;
  // Without a session the defaults stand: no rows, the title "Terminal", and `running` false,
  // which leaves the pane only Enter, paste and copy to take.
  if (TerminalSession* session = active_terminal(root)) {
    shown.rows = terminal_screen_rows(*session, style, true);
    shown.folder = session->folder();
    shown.running = session->running();
    shown.application_cursor = session->screen().application_cursor();
  }
  shown.size = root.terminal->size;
  shown.request = root.terminal->folder_request;
  shown.no_folder_dialog = root.changes->no_folder_dialog;
  return shown;
}

}  // namespace

ui::AnyElement render_terminal_pane(Root& root, ui::Window& window, const ViewColors& c,
                                    ui::Context<Root>& cx) {
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  // The rows are built in full before the pane is touched, then moved into it.
  TerminalShown shown = terminal_shown(root, terminal_style(theme, c));
  const ui::Entity<TerminalPane>& pane = terminal_pane(root, window, cx);
  pane.update(cx.app(), [&](TerminalPane& p, auto&) { p.shown = std::move(shown); });
  return ui::AnyElement(pane);
}

}  // namespace app
