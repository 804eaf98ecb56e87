#pragma once
// The screen of a terminal: a VT parser with its grid, its alternate screen and the rows that
// scrolled off the top, and the view's offset back into them. Answers to the queries the
// program sent (device attributes, status and cursor reports) wait in an answer buffer.
// Whatever the program prints, what the screen holds stays within its size and its limits.
#include "app/src/terminal/terminal_cell.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScreenState;

// Answers past this many bytes are dropped, on the screen and on their way to the shell: a
// program that asks and never reads its answers gets no more of them.
inline constexpr std::size_t kTerminalAnswerLimit = 4096;

struct CellPos {
  int row = 0, column = 0;
  bool operator==(const CellPos&) const = default;
};

class TerminalScreen {
 public:
  TerminalScreen(int rows, int columns, std::size_t scrollback_limit);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void feed(std::string_view bytes);
  // The answers written since the last call, leaving none.
  std::string take_answers();

  int rows() const;
  int columns() const;
  // Both screens take the new size (at least 1 × 1, at most 300 × 500).
  void set_size(int rows, int columns);

  // The cells of a visible row, the scrollback offset taken into account: `columns()` of them.
  const GridCell* visible_row(int row) const;
  // The cell at a visible row and column; a blank cell outside the screen.
  TerminalCell cell(int row, int column) const;
  CellPos cursor() const;

  bool application_cursor() const;
  bool bracketed_paste() const;
  bool cursor_hidden() const;
  bool alternate() const;

  // Rows kept above the active screen (the alternate screen keeps none).
  std::size_t scrollback_rows() const;
  std::size_t scroll_offset() const;
  // Clamped to the scrollback; 0 shows the newest rows.
  void set_scroll_offset(std::size_t offset);
  void clear_scrollback();

  // The text of the scrollback (oldest first) and of the screen, one entry a row, trailing
  // blanks of each row dropped.
  std::vector<std::string> text_rows() const;

 private:
  std::unique_ptr<ScreenState> state_;
};

}  // namespace app
