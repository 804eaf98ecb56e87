#pragma once
// The screen of a terminal: a VT parser with its grid, its alternate screen and the rows that
// scrolled off the top, and the view's offset back into them. Answers to the queries the
// program sent (device attributes, status and cursor reports) wait in an answer buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct CellColor {
  enum class Kind : std::uint8_t { Default, Index, Rgb };
  Kind kind = Kind::Default;
  std::uint8_t index = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const CellColor&) const = default;
};

struct TerminalCell {
  std::string text;  // empty for a blank cell
  CellColor fg, bg;
  bool bold = false, dim = false, italic = false, underline = false, inverse = false;
  bool wide_right = false;  // the right half of a wide character
};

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
  // Both screens take the new size.
  void set_size(int rows, int columns);

  // The cell at a visible row and column, the scrollback offset taken into account.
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

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
