/*
 * Keeps one shell session per terminal key and routes keys, pastes, output and sizes to the right
 * one. Typing, clearing and scrolling act on the session under the active key, while output and
 * pastes name their session by key and generation, so a shell that replaced another under the same
 * key never receives what was meant for the old one. Handlers change the terminal state directly
 * and set `asks.redraw` or `focus_requested` for the window to act on.
 */
#include "app/src/views/terminal/terminal_feature.h"

#include "app/src/model/app_model.h"
#include "app/src/terminal/terminal_keys.h"
#include "ui/src/input.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

TerminalSession* active_terminal(TerminalState& t, const AppModel& model) {
  auto it = t.sessions.find(terminal_key(model));
  return it == t.sessions.end() ? nullptr : it->second.get();
}

void restart_terminal(TerminalState& t, TerminalFrame& f, const std::string& key) {
  // The new shell starts with the last stored grid size. Its callback carries the key and
  // generation, which apply_terminal_output checks; a callback without bytes means the shell has
  // ended.
  t.sessions[key] = start_terminal_session(
      terminal_folder(f.model, key), t.size.rows, t.size.columns,
      [sender = f.sender, key](std::uint64_t generation, std::optional<std::string> bytes) {
        send_app_message(sender, message::TerminalOutput{key, generation, std::move(bytes)});
      });
}

void ensure_terminal(TerminalState& t, TerminalFrame& f) {
  if (f.model.panes.right != "terminal") {
    // Forgetting the key makes the next showing of the pane count as a new opening.
    t.opened_for.reset();
    return;
  }
  const std::string key = terminal_key(f.model);
  // Without this return, a shell that exits would be replaced at the next call, and its last
  // output would be lost before anyone read it.
  if (t.opened_for == key) return;
  t.opened_for = key;
  t.focus_requested = true;
  TerminalSession* session = active_terminal(t, f.model);
  if (session == nullptr || !session->running()) restart_terminal(t, f, key);
}

void apply_terminal_output(TerminalState& t, TerminalFrame& f, message::TerminalOutput& m) {
  auto it = t.sessions.find(m.session_id);
  if (it == t.sessions.end()) return;
  TerminalSession& session = *it->second;
  // Output already posted by a replaced shell can arrive late; its older generation keeps it off
  // the new shell's screen.
  if (!session.running() || session.generation() != m.generation) return;
  if (m.bytes)
    session.feed_output(*m.bytes);
  else
    session.process_exited();
  if (m.session_id == terminal_key(f.model)) f.asks.redraw = true;
}

void cancel_terminal_folder(TerminalState& t) {
  t.folder_request.reset();
  t.focus_requested = true;
}

void switch_terminal_folder(TerminalState& t, TerminalFrame& f) {
  t.folder_request.reset();
  if (f.model.panes.right != "terminal") return;
  const std::string key = terminal_key(f.model);
  const TerminalSession* session = active_terminal(t, f.model);
  if (session == nullptr || !session->running() ||
      session->folder() != terminal_folder(f.model, key))
    restart_terminal(t, f, key);
  // Marks the pane as already opened for this key, so that ensure_terminal does not handle it as a
  // fresh opening.
  t.opened_for = key;
  t.focus_requested = true;
  f.asks.redraw = true;
}

bool terminal_folder_failed(TerminalState& t, const std::string& error) {
  if (!t.folder_request) return false;
  t.folder_request->error = error;
  return true;
}

bool type_terminal_key(TerminalState& t, TerminalFrame& f, const ui::Keystroke& keystroke) {
  const ui::Modifiers& mods = keystroke.modifiers;
  const std::string key = terminal_key(f.model);
  TerminalSession* session = active_terminal(t, f.model);
  if (session == nullptr || !session->running()) {
    // Enter only restarts an ended shell and is not sent to the new one; other keys are left to
    // the caller.
    if (keystroke.key != "enter") return false;
    restart_terminal(t, f, key);
    f.asks.redraw = true;
    return true;
  }
  auto bytes = terminal_key_bytes(keystroke.key, keystroke.key_char, mods.control, mods.alt,
                                  mods.shift, session->screen().application_cursor());
  if (!bytes) return false;
  // Typing brings a view scrolled into older rows back to the newest ones, where the echo appears.
  session->screen().set_scroll_offset(0);
  session->channel_send(*bytes);
  f.asks.redraw = true;
  return true;
}

std::optional<TerminalPasteTarget> paste_target(TerminalState& t, const AppModel& model) {
  const TerminalSession* session = active_terminal(t, model);
  if (session == nullptr) return std::nullopt;
  return TerminalPasteTarget{terminal_key(model), session->generation()};
}

std::expected<void, std::string> paste_into_target(TerminalState& t, TerminalFrame& f,
                                                   const TerminalPasteTarget& target,
                                                   std::string_view text) {
  auto it = t.sessions.find(target.key);
  if (it == t.sessions.end() || it->second->generation() != target.generation ||
      !it->second->running())
    return std::unexpected(std::string(kPasteTargetClosed));
  if (target.key == terminal_key(f.model)) f.asks.redraw = true;
  return it->second->paste_text(text);
}

void clear_terminal(TerminalState& t, const AppModel& model) {
  if (TerminalSession* session = active_terminal(t, model)) {
    // The sequences move the cursor home, erase the screen and erase the scrollback. The form feed
    // sent afterwards is Ctrl+L, on which common shells draw their prompt again.
    session->screen().feed("\x1b[H\x1b[2J\x1b[3J");
    session->screen().clear_scrollback();
    session->channel_send("\x0c");
  }
  t.focus_requested = true;
}

void scroll_terminal(TerminalState& t, const AppModel& model, int rows) {
  if (TerminalSession* session = active_terminal(t, model)) {
    TerminalScreen& screen = session->screen();
    // Summed as a signed value, because an unsigned offset would wrap below zero: offset 3 with -5
    // rows gives -2, which becomes 0.
    const long next = static_cast<long>(screen.scroll_offset()) + rows;
    screen.set_scroll_offset(next > 0 ? static_cast<std::size_t>(next) : 0);
  }
}

bool resize_terminals(TerminalState& t, std::uint16_t rows, std::uint16_t columns) {
  const TerminalSize size{rows, columns};
  if (t.size == size) return false;
  t.size = size;
  for (auto& [key, session] : t.sessions) session->resize(rows, columns);
  return true;
}

int terminal_wheel_rows(const ui::ScrollWheelEvent& e, float line_height) {
  const float pixels = e.delta.lines ? e.delta.amount.y.f() * line_height : e.delta.amount.y.f();
  if (pixels == 0 || std::isnan(pixels) || line_height <= 0) return 0;
  const float lines = pixels / line_height;
  // A movement shorter than a row still scrolls one. With 20 px rows, 50 px is 2.5 and rounds to
  // 3, while -5 px gives -1.
  const float whole = std::fabs(lines) >= 1 ? std::round(lines) : std::copysign(1.f, lines);
  constexpr float kMax = static_cast<float>(std::numeric_limits<int>::max());
  return static_cast<int>(std::clamp(whole, -kMax, kMax));
}

std::pair<std::uint16_t, std::uint16_t> terminal_grid_for(float width, float height,
                                                          float cell_width, float line_height) {
  auto fit = [](float extent, float cell, int low, int high) {
    // An 805 px width with 8 px cells gives 100 columns. A zero cell size or a NaN becomes 0 and
    // so ends at the lower bound.
    const float n = cell > 0 ? std::floor(extent / cell) : 0;
    return static_cast<std::uint16_t>(std::clamp(std::isnan(n) ? 0.f : n, float(low), float(high)));
  };
  return {fit(height, line_height, 2, 300), fit(width, cell_width, 10, 500)};
}

}  // namespace app
