/*
 * Builds one screen line at a fixed height, with selectable text in it when the row has any.
 */
#include "app/src/views/terminal/terminal_row.h"

#include "app/src/terminal/terminal_rows.h"
#include "app/src/widgets/selectable_text/selectable_text.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

ui::AnyElement terminal_row(std::size_t n, const TerminalRow& row, ui::Pixels font_size,
                            float line_height, ui::Rgba selection) {
  ui::Div line = ui::div()
                     .flex_none()
                     .h(ui::px(line_height))
                     .line_height(ui::px(line_height))
                     .whitespace_nowrap();
  // The height is already set, so an empty row still holds its place and the rows below do not
  // move up.
  if (row.text.empty()) return line;
  return std::move(line).child(
      selectable_text_from_str(fmt::format("terminal-row-{}", n), "terminal", row.text,
                               terminal_text_runs(row, font_size), selection));
}

}  // namespace app
