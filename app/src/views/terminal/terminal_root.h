#pragma once
// The root's side of its terminals: the terminals' work (terminal_feature.h) in the root's
// frame, the pane's keys, clear, wheel and resize followed by the root's refresh, and the pane
// (terminal_pane.h) made, handed what it draws and listened to.
#include "app/src/messages/app_message.h"
#include "app/src/views/terminal/terminal_feature.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <cstdint>
#include <string>

namespace ui {
class Window;
struct KeyDownEvent;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

TerminalSession* active_terminal(Root& root);
void restart_terminal(Root& root, const std::string& key);
void ensure_terminal(Root& root);

void handle_message(Root& root, message::TerminalOutput& m);

void cancel_terminal_folder(Root& root);
// The folder the pane asked for was opened: the request is answered; the active session, when
// there is one, works there from now on (what the window held of its old folder is read again,
// and so are the requests waiting for the person); the shown pane's shell moves there.
void switch_terminal_folder(Root& root, const std::string& folder);
bool terminal_folder_failed(Root& root, const std::string& error);

// True when the key went to the terminal (the event goes no further): Ctrl+Shift+V pastes (a
// paste the terminal cannot hold is refused with a notice) and Ctrl+Shift+C copies the screen,
// every other key is the shell's.
bool on_terminal_key_down(Root& root, const ui::KeyDownEvent& e, ui::Window& window,
                          ui::Context<Root>& cx);
void clear_terminal(Root& root);
void scroll_terminal(Root& root, int rows);
bool resize_terminals(Root& root, std::uint16_t rows, std::uint16_t columns);

// The pane's body in the side-pane slot: the pane, made on its first frame (its screen tracks
// the terminals' focus handle), handed the active terminal's rows in the pane's style and the
// rest it draws; what the person does there runs the terminals' work on the root.
ui::AnyElement render_terminal_pane(Root& root, ui::Window& window, const ViewColors& colors,
                                    ui::Context<Root>& cx);

}  // namespace app
