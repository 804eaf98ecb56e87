#pragma once
// The terminals' own work, apart from the window: a shell started for the active session, its
// output applied, typed keys and pastes, clear, scroll and resize. Its handlers see the terminals'
// state and a narrow frame, never the root: terminal_root.cpp hands them both, and does what needs
// the rest of the window (the clipboard, the refresh).
#include "app/src/core/window_asks.h"
#include "app/src/messages/app_message.h"
#include "app/src/terminal/terminal_state.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ui {
struct Keystroke;
struct ScrollWheelEvent;
}  // namespace ui

namespace app {

struct AppModel;
class TerminalSession;

// What the handlers reach beyond the terminals: the model (the pane shown, the active session,
// the folders) and the sender the shells' readers post on. They ask in `asks` for a redraw when
// the shown terminal changed.
struct TerminalFrame {
  const AppModel& model;
  const AppMessageSender& sender;
  WindowAsks asks;
};

TerminalSession* active_terminal(TerminalState& t, const AppModel& model);

// A new shell under the key, replacing (and so ending) the one there.
void restart_terminal(TerminalState& t, TerminalFrame& f, const std::string& key);
// While the terminal pane shows: a shell for the active key when it has none or its shell
// ended, once each time the pane opens or the active session changes.
void ensure_terminal(TerminalState& t, TerminalFrame& f);
void apply_terminal_output(TerminalState& t, TerminalFrame& f, message::TerminalOutput& m);

void cancel_terminal_folder(TerminalState& t);
// A folder the pane asked for was opened and taken as the active key's folder: while the pane
// shows, the key's shell starts there unless it runs there already.
void switch_terminal_folder(TerminalState& t, TerminalFrame& f);
// A folder the pane asked for could not be opened: true when the waiting pane shows why.
bool terminal_folder_failed(TerminalState& t, const std::string& error);

// The shell a paste was asked for: its key and its session's generation, so that a shell started
// under the same key meanwhile is not taken for it.
struct TerminalPasteTarget {
  std::string key;
  std::uint64_t generation = 0;
};
inline constexpr std::string_view kPasteTargetClosed =
    "Not pasted: the terminal it was pasted into has closed";
// The active key's shell, none when the key has no terminal.
std::optional<TerminalPasteTarget> paste_target(TerminalState& t, const AppModel& model);
// The text pasted into that very shell, shown or not; refused when it has ended or another has
// taken its key (kPasteTargetClosed), or when it would pass the input bound.
std::expected<void, std::string> paste_into_target(TerminalState& t, TerminalFrame& f,
                                                   const TerminalPasteTarget& target,
                                                   std::string_view text);

// A key typed into the active shell (Enter restarts one that ended); false when the key is not
// the terminal's.
bool type_terminal_key(TerminalState& t, TerminalFrame& f, const ui::Keystroke& keystroke);
void clear_terminal(TerminalState& t, const AppModel& model);
void scroll_terminal(TerminalState& t, const AppModel& model, int rows);
// Stores the grid size and resizes every session to it; false when the size was already so.
bool resize_terminals(TerminalState& t, std::uint16_t rows, std::uint16_t columns);

// Rows to scroll for a wheel event: positive toward older rows; a sideways movement scrolls
// none.
int terminal_wheel_rows(const ui::ScrollWheelEvent& e, float line_height);
// The grid that fits a screen area, rows 2–300 and columns 10–500.
std::pair<std::uint16_t, std::uint16_t> terminal_grid_for(float width, float height,
                                                          float cell_width, float line_height);

}  // namespace app
