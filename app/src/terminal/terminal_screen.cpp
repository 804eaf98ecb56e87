/*
 * Puts a small public face on the screen state it owns: bytes go in through the parser, and rows,
 * cells, modes and pending answers are read back out. The reading side joins scrollback and live
 * grid into one view, shifted by the scroll offset. While the alternate screen is up, scrollback
 * and offset both read as zero.
 */
#include "app/src/terminal/terminal_screen.h"

#include "app/src/terminal/terminal_screen_state.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

std::string line_text(const GridCell* cells, int columns) {
  std::string text;
  for (int c = 0; c < columns; ++c) append_cell_text(text, cells[c]);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

TerminalScreen::TerminalScreen(int rows, int columns, std::size_t scrollback_limit)
    : state_(std::make_unique<ScreenState>(rows, columns, scrollback_limit)) {}

TerminalScreen::~TerminalScreen() = default;

void TerminalScreen::feed(std::string_view bytes) { state_->parser.feed(bytes); }

std::string TerminalScreen::take_answers() { return std::exchange(state_->answers, {}); }

int TerminalScreen::rows() const { return state_->grid.rows(); }
int TerminalScreen::columns() const { return state_->grid.columns(); }

void TerminalScreen::set_size(int rows, int columns) { state_->resize(rows, columns); }

const GridCell* TerminalScreen::visible_row(int row) const {
  const ScreenState& s = *state_;
  row = std::clamp(row, 0, s.grid.rows() - 1);
  const std::size_t offset = s.grid.alternate() ? 0 : s.offset;
  if (std::size_t(row) < offset)
    return s.grid.scrollback_line(s.grid.scrollback_size() - offset + std::size_t(row));
  return s.grid.row(row - static_cast<int>(offset));
}

TerminalCell TerminalScreen::cell(int row, int column) const {
  if (row < 0 || row >= rows() || column < 0 || column >= columns()) return TerminalCell{};
  return to_terminal_cell(visible_row(row)[column]);
}

CellPos TerminalScreen::cursor() const { return {state_->row, state_->col}; }

bool TerminalScreen::application_cursor() const { return state_->application_cursor; }
bool TerminalScreen::bracketed_paste() const { return state_->bracketed_paste; }
bool TerminalScreen::cursor_hidden() const { return !state_->cursor_visible; }
bool TerminalScreen::alternate() const { return state_->grid.alternate(); }

std::size_t TerminalScreen::scrollback_rows() const {
  return alternate() ? 0 : state_->grid.scrollback_size();
}
std::size_t TerminalScreen::scroll_offset() const { return alternate() ? 0 : state_->offset; }
// The limit comes from scrollback_rows(), so on the alternate screen any request stores 0.
void TerminalScreen::set_scroll_offset(std::size_t offset) {
  state_->offset = std::min(offset, scrollback_rows());
}
void TerminalScreen::clear_scrollback() {
  if (!alternate()) state_->clear_scrollback();
}

// The scroll offset plays no part here: the live grid rows follow the scrollback whatever the view
// shows, and on the alternate screen they stand alone.
std::vector<std::string> TerminalScreen::text_rows() const {
  const TerminalGrid& grid = state_->grid;
  std::vector<std::string> out;
  const std::size_t kept = scrollback_rows();
  out.reserve(kept + std::size_t(grid.rows()));
  for (std::size_t i = 0; i < kept; ++i)
    out.push_back(line_text(grid.scrollback_line(i), grid.columns()));
  for (int r = 0; r < grid.rows(); ++r) out.push_back(line_text(grid.row(r), grid.columns()));
  return out;
}

}  // namespace app
