#include "app/src/views/terminal/terminal_root.h"

#include "app/src/core/composer_commands.h"
#include "app/src/core/root.h"
#include "app/src/terminal/terminal_keys.h"
#include "ui/src/app.h"
#include "ui/src/input.h"
#include "ui/src/window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

std::string terminal_start_folder_for(const Root& root, const std::string& key) {
  auto chosen = root.terminal->folders.find(key);
  return chosen != root.terminal->folders.end() ? chosen->second : terminal_folder(root.model, key);
}

TerminalSession* active_terminal(Root& root) {
  auto it = root.terminal->sessions.find(terminal_key(root.model));
  return it == root.terminal->sessions.end() ? nullptr : it->second.get();
}

void restart_terminal(Root& root, const std::string& key) {
  root.terminal->sessions[key] = start_terminal_session(
      terminal_start_folder_for(root, key), root.terminal->size.rows, root.terminal->size.columns,
      [sender = root.sender, key](std::uint64_t generation, std::optional<std::string> bytes) {
        send_app_message(sender, message::TerminalOutput{key, generation, std::move(bytes)});
      });
}

void ensure_terminal(Root& root) {
  if (root.model.panes.right != "terminal") {
    root.terminal->opened_for.reset();
    return;
  }
  const std::string key = terminal_key(root.model);
  if (root.terminal->opened_for == key) return;
  root.terminal->opened_for = key;
  root.terminal->focus_requested = true;
  TerminalSession* session = active_terminal(root);
  if (session == nullptr || !session->running()) restart_terminal(root, key);
}

void handle_message(Root& root, message::TerminalOutput& m) {
  auto it = root.terminal->sessions.find(m.session_id);
  if (it == root.terminal->sessions.end()) return;
  TerminalSession& session = *it->second;
  if (!session.running() || session.generation() != m.generation) return;
  if (m.bytes)
    session.feed_output(*m.bytes);
  else
    session.process_exited();
  if (m.session_id == terminal_key(root.model)) root.dirty = true;
}

void cancel_terminal_folder(Root& root) {
  root.terminal->folder_request.reset();
  root.terminal->focus_requested = true;
}

void switch_terminal_folder(Root& root, const std::string& folder) {
  const bool asked = std::exchange(root.terminal->folder_request, std::nullopt).has_value();
  const std::string key = terminal_key(root.model);
  root.terminal->folders[key] = folder;
  if (root.model.panes.right != "terminal") return;
  // The pane asked for this folder: its shell moves there.
  if (asked)
    restart_terminal(root, key);
  else
    ensure_terminal(root);
  root.terminal->focus_requested = true;
  root.dirty = true;
}

bool terminal_folder_failed(Root& root, const std::string& error) {
  if (!root.terminal->folder_request) return false;
  root.terminal->folder_request->error = error;
  return true;
}

bool on_terminal_key_down(Root& root, const ui::KeyDownEvent& e, ui::Window& window) {
  const ui::Modifiers& mods = e.keystroke.modifiers;
  const std::string& name = e.keystroke.key;
  if (mods.platform || mods.function) return false;
  const std::string key = terminal_key(root.model);
  auto found = root.terminal->sessions.find(key);
  TerminalSession* session = found == root.terminal->sessions.end() ? nullptr : found->second.get();
  if (mods.control && mods.shift && name.size() == 1 && (name == "v" || name == "c")) {
    if (name == "v") {
      auto item = window.app().read_clipboard();
      if (item && item->text && session != nullptr) session->paste_text(*item->text);
    } else {
      copy_to_clipboard(root, session != nullptr ? session->screen_text() : std::string(), window);
    }
    refresh_state(root);
    return true;
  }
  if (session == nullptr || !session->running()) {
    if (name != "enter") return false;
    restart_terminal(root, key);
    refresh_state(root);
    return true;
  }
  auto bytes = terminal_key_bytes(name, e.keystroke.key_char, mods.control, mods.alt, mods.shift,
                                  session->screen().application_cursor());
  if (!bytes) return false;
  session->screen().set_scroll_offset(0);
  session->channel_send(*bytes);
  refresh_state(root);
  return true;
}

void clear_terminal(Root& root) {
  if (TerminalSession* session = active_terminal(root)) {
    session->screen().feed("\x1b[H\x1b[2J\x1b[3J");
    session->screen().clear_scrollback();
    session->channel_send("\x0c");
  }
  root.terminal->focus_requested = true;
  refresh_state(root);
}

int terminal_wheel_rows(const ui::ScrollWheelEvent& e, float line_height) {
  const float pixels = e.delta.lines ? e.delta.amount.y.f() * line_height : e.delta.amount.y.f();
  if (pixels == 0 || std::isnan(pixels) || line_height <= 0) return 0;
  const float lines = pixels / line_height;
  const float whole = std::fabs(lines) >= 1 ? std::round(lines) : std::copysign(1.f, lines);
  constexpr float kMax = static_cast<float>(std::numeric_limits<int>::max());
  return static_cast<int>(std::clamp(whole, -kMax, kMax));
}

void scroll_terminal(Root& root, int rows) {
  if (TerminalSession* session = active_terminal(root)) {
    TerminalScreen& screen = session->screen();
    const long next = static_cast<long>(screen.scroll_offset()) + rows;
    screen.set_scroll_offset(next > 0 ? static_cast<std::size_t>(next) : 0);
  }
  refresh_state(root);
}

bool resize_terminals(Root& root, std::uint16_t rows, std::uint16_t columns) {
  const TerminalSize size{rows, columns};
  if (root.terminal->size == size) return false;
  root.terminal->size = size;
  for (auto& [key, session] : root.terminal->sessions) session->resize(rows, columns);
  refresh_state(root);
  return true;
}

std::pair<std::uint16_t, std::uint16_t> terminal_grid_for(float width, float height,
                                                          float cell_width, float line_height) {
  auto fit = [](float extent, float cell, int low, int high) {
    const float n = cell > 0 ? std::floor(extent / cell) : 0;
    return static_cast<std::uint16_t>(std::clamp(std::isnan(n) ? 0.f : n, float(low), float(high)));
  };
  return {fit(height, line_height, 2, 300), fit(width, cell_width, 10, 500)};
}

}  // namespace app
