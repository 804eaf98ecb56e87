#include "app/src/views/terminal/terminal_root.h"

#include "app/src/core/composer_commands.h"
#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "ui/src/app.h"
#include "ui/src/input.h"
#include "ui/src/window.h"

namespace app {

namespace {

// Runs one of the terminals' handlers in the root's frame; a change to the shown terminal has
// the window drawn again.
template <typename Handler>
decltype(auto) in_terminal_frame(Root& root, Handler&& handler) {
  TerminalFrame frame{root.model, root.sender};
  return run_and_carry_out(root, *root.terminal, frame, std::forward<Handler>(handler));
}

}  // namespace

std::string terminal_start_folder_for(const Root& root, const std::string& key) {
  return terminal_start_folder(*root.terminal, root.model, key);
}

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
  in_terminal_frame(
      root, [&](TerminalState& t, TerminalFrame& f) { switch_terminal_folder(t, f, folder); });
}

bool terminal_folder_failed(Root& root, const std::string& error) {
  return terminal_folder_failed(*root.terminal, error);
}

bool on_terminal_key_down(Root& root, const ui::KeyDownEvent& e, ui::Window& window) {
  const ui::Modifiers& mods = e.keystroke.modifiers;
  const std::string& name = e.keystroke.key;
  if (mods.platform || mods.function) return false;
  if (mods.control && mods.shift && (name == "v" || name == "c")) {
    TerminalSession* session = active_terminal(root);
    if (name == "v") {
      auto item = window.app().read_clipboard();
      if (item && item->text && session != nullptr) session->paste_text(*item->text);
    } else {
      copy_to_clipboard(root, session != nullptr ? session->screen_text() : std::string(), window);
    }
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
  if (!resize_terminals(*root.terminal, rows, columns)) return false;
  refresh_state(root);
  return true;
}

}  // namespace app
