#pragma once
// The visible rows of a terminal as styled text lines: the two 16-colour palettes, 256-colour
// and true-colour cells, the contrast rule that keeps coloured text readable, the attributes and
// the cursor cell.
#include "app/src/terminal/terminal_screen.h"
#include "ui/src/color.h"
#include "ui/src/text_measurer.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

class TerminalSession;

struct Hsla {
  float h = 0, s = 0, l = 0, a = 1;
  bool operator==(const Hsla&) const = default;
};

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

struct TerminalStyle {
  ui::Font font;
  Hsla foreground, background, cursor;
  bool dark = false;
};

struct TerminalRowRun {
  std::size_t length = 0;
  ui::Font font;
  Hsla color;
  std::optional<Hsla> background;
  Underline underline = Underline::None;
  bool strikethrough = false, overline = false;
  bool operator==(const TerminalRowRun&) const = default;
};

struct TerminalRow {
  std::string text;
  std::vector<TerminalRowRun> runs;
};

Hsla hsla_of(Rgb8 rgb);
ui::Rgba to_rgba(const Hsla& c);
Hsla hsla_of(ui::Rgba c);
// The RGB of a palette index 0–255 (the first 16 from the theme's table).
Rgb8 palette_rgb(std::uint8_t index, bool dark);
// The WCAG contrast ratio (alpha ignored).
float contrast_ratio(const Hsla& a, const Hsla& b);
// A text colour moved toward black or white until it reads against the background.
Hsla readable_on(Hsla text, const Hsla& background);

TerminalRow terminal_row_runs(const std::vector<TerminalCell>& cells,
                              std::optional<int> cursor_column, const TerminalStyle& style);
std::vector<TerminalRow> terminal_screen_rows(const TerminalSession& session,
                                              const TerminalStyle& style, bool show_cursor);

// The runs as the text system takes them, at a font size.
std::vector<ui::TextRun> terminal_text_runs(const TerminalRow& row, ui::Pixels font_size);

}  // namespace app
