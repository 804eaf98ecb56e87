#pragma once
// The text of one numbered row of a diff as a single leaf: the room of the row's add button, the
// old and the new line number each at the right of its gutter, the mark centred in its cell and
// the line's text cut with "…" at the row's end. A pane shows dozens of these rows in every
// frame; drawn as one leaf, a row costs layout one node where a box per cell cost eight.
#include "ui/src/color.h"
#include "ui/src/element.h"

#include <memory>
#include <string>
#include <string_view>

namespace app {

// What the row's cells hold. The numbers and the mark are drawn in their own colours, the text
// (shared with the diff it comes from) in the colour the row inherits.
struct DiffLineCells {
  std::string old_number, new_number;
  std::string_view mark;
  std::shared_ptr<const std::string> text;
  ui::Rgba number_color, mark_color;
  float gutter = 0;  // the width of each number's cell
};

// Cells left to right: the add button's room, the two numbers, the mark, then the text.
inline constexpr float kDiffAddCellWidth = 20;
inline constexpr float kDiffNumberEndPadding = 6;
inline constexpr float kDiffMarkCellWidth = 14;
// Between the text's end and the row's, in rems.
inline constexpr float kDiffTextEndPaddingRems = 0.75f;

ui::AnyElement diff_line(DiffLineCells cells);

}  // namespace app
