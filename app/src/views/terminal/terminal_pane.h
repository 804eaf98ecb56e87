#pragma once
// The terminal pane's body in the side-pane slot: its header (the folder, "Folder…", "Clear",
// "Restart", "✕"), the line that waits for a folder the pane asked for, and the screen of the
// active session's terminal ("terminal-screen"), one selectable line a row.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct TerminalStyle;
struct Theme;

TerminalStyle terminal_style(const Theme& theme, const ViewColors& colors);
// The terminal's text size and line height for a base font size.
float terminal_text_size(float base_font_size);
float terminal_line_height(float base_font_size);

ui::AnyElement render_terminal_pane(Root& root, ui::Window& window, const ViewColors& colors,
                                    ui::Context<Root>& cx);

}  // namespace app
