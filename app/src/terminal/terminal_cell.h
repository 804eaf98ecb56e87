#pragma once
// One cell of a terminal screen: as it is stored (a character, up to two combining marks and
// the pen it was written with) and as the pane reads it.
#include <cstdint>
#include <string>

namespace app {

struct CellColor {
  enum class Kind : std::uint8_t { Default, Index, Rgb };
  Kind kind = Kind::Default;
  std::uint8_t index = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const CellColor&) const = default;
};

inline constexpr std::uint8_t kPenBold = 1;
inline constexpr std::uint8_t kPenDim = 2;
inline constexpr std::uint8_t kPenItalic = 4;
inline constexpr std::uint8_t kPenInverse = 8;
inline constexpr std::uint8_t kPenConceal = 16;
inline constexpr std::uint8_t kPenStrike = 32;
inline constexpr std::uint8_t kPenOverline = 64;

// The underline styles a program can ask for (SGR 4 and its sub-parameters, SGR 21).
enum class Underline : std::uint8_t { None, Single, Double, Curly, Dotted, Dashed };

struct Pen {
  CellColor fg, bg;
  std::uint8_t attrs = 0;
  Underline underline = Underline::None;
  bool operator==(const Pen&) const = default;
};

// The right half of a wide character.
inline constexpr char32_t kWideRight = 0xffffffff;

struct GridCell {
  char32_t ch = 0;  // 0 for a blank cell
  char32_t marks[2] = {0, 0};
  Pen pen;
};

struct TerminalCell {
  std::string text;  // empty for a blank cell
  CellColor fg, bg;
  bool bold = false, dim = false, italic = false, inverse = false;
  bool conceal = false, strike = false, overline = false;
  Underline underline = Underline::None;
  bool wide_right = false;  // the right half of a wide character
};

// The cell as the pane reads it: its text in UTF-8.
TerminalCell to_terminal_cell(const GridCell& cell);
// Appends the cell's text (one space for a blank cell, nothing for a right half).
void append_cell_text(std::string& out, const GridCell& cell);

}  // namespace app
