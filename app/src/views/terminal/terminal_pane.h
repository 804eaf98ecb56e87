#pragma once
// The terminal pane in the side-pane slot: its header (the folder, "Folder…", "Clear",
// "Restart", "✕"), the line that waits for a folder the pane asked for, and the screen of the
// active session's terminal ("terminal-screen"), one selectable line a row. It is a view of its
// own: the screen tracks the terminals' focus handle in the key context "Terminal", the header's
// buttons are registered in the window's registry, and the window hands it what it draws of the
// terminals before each frame; what the person does there it tells the window as an event.
#include "app/src/terminal/terminal_rows.h"
#include "app/src/terminal/terminal_state.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"
#include "ui/src/focus.h"
#include "ui/src/input.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;
struct Theme;

TerminalStyle terminal_style(const Theme& theme, const ViewColors& colors);
// The terminal's text size and line height for a base font size.
float terminal_text_size(float base_font_size);
float terminal_line_height(float base_font_size);

// What the pane draws of the terminals: the active shell's rows (in terminal_style) and folder,
// whether it runs and how it wants its cursor keys (which keys are the shell's), the grid the
// terminals have, and the folder request waiting, told as the folder dialog can answer it.
struct TerminalShown {
  std::vector<TerminalRow> rows;
  std::string folder;
  bool running = false;
  bool application_cursor = false;
  TerminalSize size;
  std::optional<TerminalFolderRequest> request;
  bool no_folder_dialog = false;
};

// The header's buttons and the folder request's "Cancel".
struct TerminalFolderPressed {};
struct TerminalClearPressed {};
struct TerminalRestartPressed {};
struct TerminalClosePressed {};
struct TerminalFolderCancelled {};
// A key the shell (or the pane's paste and copy) takes; the event went no further.
struct TerminalKeyTyped {
  ui::KeyDownEvent key;
};
// The wheel over the screen: rows toward older output when positive.
struct TerminalScrolled {
  int rows = 0;
};
// The grid the screen's area holds, found after a layout, when it is not the terminals' own.
struct TerminalGridFitted {
  std::uint16_t rows = 0, columns = 0;
};
using TerminalEvent =
    std::variant<TerminalFolderPressed, TerminalClearPressed, TerminalRestartPressed,
                 TerminalClosePressed, TerminalFolderCancelled, TerminalKeyTyped, TerminalScrolled,
                 TerminalGridFitted>;

// Whether a key pressed on the screen is the terminal's: Ctrl+Shift+V and Ctrl+Shift+C (paste
// and copy), any key with bytes to send while the shell runs, and Enter (which starts another)
// once it ended; never one with the platform or function modifier.
bool terminal_takes_key(const ui::Keystroke& keystroke, bool running, bool application_cursor);

struct TerminalPane {
  using Event = TerminalEvent;

  // The window's registry, where the header's buttons are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The screen's handle: the terminals' own, which the window's frame start moves the keyboard
  // to when the terminals ask.
  ui::FocusHandle focus;
  TerminalShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<TerminalPane>& cx);
};

}  // namespace app
