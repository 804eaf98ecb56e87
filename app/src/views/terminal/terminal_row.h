#pragma once
// One line of the terminal pane's screen as an element: its text selectable with the mouse
// ("terminal-row-{n}", in the "terminal" selection group), or an empty line of the same height.
#include "ui/src/color.h"
#include "ui/src/element.h"
#include "ui/src/geometry.h"

#include <cstddef>

namespace app {

struct TerminalRow;

ui::AnyElement terminal_row(std::size_t n, const TerminalRow& row, ui::Pixels font_size,
                            float line_height, ui::Rgba selection);

}  // namespace app
