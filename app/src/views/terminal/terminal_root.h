#pragma once
// The root's side of its terminals: starting them for the active session, applying their
// output, the pane's keys, clear, wheel and resize.
#include "app/src/messages/app_message.h"
#include "app/src/terminal/terminal_state.h"

#include <cstdint>
#include <string>

namespace ui {
class Window;
struct KeyDownEvent;
struct ScrollWheelEvent;
}  // namespace ui

namespace app {

struct Root;
struct AppModel;
class TerminalSession;

// The folder a key's shell starts in (`terminal_folder`), unless a folder was chosen through the
// pane for the key.
std::string terminal_start_folder_for(const Root& root, const std::string& key);
TerminalSession* active_terminal(Root& root);

// A new shell under the key, replacing (and so ending) the one there.
void restart_terminal(Root& root, const std::string& key);
// While the terminal pane shows: a shell for the active key when it has none or its shell
// ended, once each time the pane opens or the active session changes.
void ensure_terminal(Root& root);

void handle_message(Root& root, message::TerminalOutput& m);

void cancel_terminal_folder(Root& root);
// A folder the pane asked for was opened: the request is answered, the active key's terminal
// takes the folder, and the shown pane starts a shell there.
void switch_terminal_folder(Root& root, const std::string& folder);
// A folder the pane asked for could not be opened: true when the waiting pane shows why.
bool terminal_folder_failed(Root& root, const std::string& error);

// True when the key went to the terminal (the event goes no further).
bool on_terminal_key_down(Root& root, const ui::KeyDownEvent& e, ui::Window& window);
void clear_terminal(Root& root);
// Rows to scroll for a wheel event: positive toward older rows; a sideways movement scrolls
// none.
int terminal_wheel_rows(const ui::ScrollWheelEvent& e, float line_height);
void scroll_terminal(Root& root, int rows);
// Stores the grid size and resizes every session to it; false when the size was already so.
bool resize_terminals(Root& root, std::uint16_t rows, std::uint16_t columns);
// The grid that fits a screen area, rows 2–300 and columns 10–500.
std::pair<std::uint16_t, std::uint16_t> terminal_grid_for(float width, float height,
                                                          float cell_width, float line_height);

}  // namespace app
