#pragma once
// The root's side of its terminals: the terminals' work (terminal_feature.h) in the root's
// frame, and the pane's keys, clear, wheel and resize followed by the root's refresh.
#include "app/src/messages/app_message.h"
#include "app/src/views/terminal/terminal_feature.h"

#include <cstdint>
#include <string>

namespace ui {
class Window;
struct KeyDownEvent;
}  // namespace ui

namespace app {

struct Root;

std::string terminal_start_folder_for(const Root& root, const std::string& key);
TerminalSession* active_terminal(Root& root);
void restart_terminal(Root& root, const std::string& key);
void ensure_terminal(Root& root);

void handle_message(Root& root, message::TerminalOutput& m);

void cancel_terminal_folder(Root& root);
void switch_terminal_folder(Root& root, const std::string& folder);
bool terminal_folder_failed(Root& root, const std::string& error);

// True when the key went to the terminal (the event goes no further): Ctrl+Shift+V pastes and
// Ctrl+Shift+C copies the screen, every other key is the shell's.
bool on_terminal_key_down(Root& root, const ui::KeyDownEvent& e, ui::Window& window);
void clear_terminal(Root& root);
void scroll_terminal(Root& root, int rows);
bool resize_terminals(Root& root, std::uint16_t rows, std::uint16_t columns);

}  // namespace app
