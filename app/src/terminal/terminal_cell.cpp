/*
 * Turns a stored cell into the pane's cell or into plain UTF-8 text. Both paths share one helper
 * for the character and its marks, and both give a right half no text, because the left half
 * already holds the whole character.
 */
#include "app/src/terminal/terminal_cell.h"

#include "app/src/model/text.h"

namespace app {

namespace {

void append_content(std::string& out, const GridCell& cell) {
  append_code_point(out, cell.ch);
  for (char32_t mark : cell.marks)
    if (mark != 0) append_code_point(out, mark);
}

}  // namespace

TerminalCell to_terminal_cell(const GridCell& cell) {
  TerminalCell out;
  // Tested first: the marker is no code point, so it must not reach the UTF-8 encoder.
  if (cell.ch == kWideRight) {
    out.wide_right = true;
    return out;
  }
  if (cell.ch != 0) append_content(out.text, cell);
  out.fg = cell.pen.fg;
  out.bg = cell.pen.bg;
  out.bold = cell.pen.attrs & kPenBold;
  out.dim = cell.pen.attrs & kPenDim;
  out.italic = cell.pen.attrs & kPenItalic;
  out.inverse = cell.pen.attrs & kPenInverse;
  out.conceal = cell.pen.attrs & kPenConceal;
  out.strike = cell.pen.attrs & kPenStrike;
  out.overline = cell.pen.attrs & kPenOverline;
  out.underline = cell.pen.underline;
  return out;
}

void append_cell_text(std::string& out, const GridCell& cell) {
  if (cell.ch == kWideRight) return;
  if (cell.ch == 0)
    out += ' ';
  else
    append_content(out, cell);
}

}  // namespace app
