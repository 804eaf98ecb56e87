#pragma once
// The seam between text elements and the text system: the element describes what to lay out,
// the measurer shapes it into a TextLayout that layout sizes by and the painter draws.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/color.h"
#include "ui/src/geometry.h"

namespace ui {

enum class FontWeight : int {
  Thin = 100,
  Light = 300,
  Normal = 400,
  Medium = 500,
  Semibold = 600,
  Bold = 700,
  Black = 900
};

struct Font {
  std::string family;  // empty means the system's interface face
  FontWeight weight = FontWeight::Normal;
  bool italic = false;
  bool monospace = false;  // a hint when the family is unavailable
  bool operator==(const Font&) const = default;
};

// How an underline is drawn: one line, two, or a wave.
enum class UnderlineStyle : unsigned char { Single, Double, Wavy };

// The style of one run of text, covering `length` bytes of the laid-out string.
struct TextRun {
  size_t length = 0;
  Font font;
  Pixels font_size = px(14);
  Rgba color = black();
  std::optional<Rgba> background;
  bool underline = false;
  UnderlineStyle underline_style = UnderlineStyle::Single;
  bool strikethrough = false;
  bool overline = false;
  bool operator==(const TextRun&) const = default;
};

enum class TextOverflow { Clip, Ellipsis };

struct TextRequest {
  std::string_view text;             // UTF-8
  std::span<const TextRun> runs;     // lengths add up to text.size()
  Pixels line_height = px(0);        // 0: the font's natural line height
  std::optional<Pixels> wrap_width;  // none: single line
  TextOverflow overflow = TextOverflow::Clip;
  std::optional<size_t> max_lines;  // with Ellipsis, the last kept line ends in "…"
};

struct LineInfo {
  size_t start = 0, end = 0;  // byte range of the source text shown on the line
  Pixels y, height, width, baseline;
};

// A shaped, wrapped paragraph. Byte offsets refer to the request's text.
class TextLayout {
 public:
  virtual ~TextLayout() = default;
  virtual Size size() const = 0;
  virtual std::span<const LineInfo> lines() const = 0;
  // The byte offset nearest to `p` (relative to the layout's origin), clamped into the text.
  virtual size_t index_for_point(Point p) const = 0;
  // The caret position for a byte offset: top-left of the caret on its line.
  virtual Point point_for_index(size_t index) const = 0;
  // True when overflow removed text (an ellipsis was drawn).
  virtual bool truncated() const = 0;
  // About how much memory keeping the layout holds (its shaped glyphs, the shaper's objects), so
  // a cache of layouts can be bounded by memory rather than by count alone.
  virtual size_t held_bytes() const { return 0; }
  // The text laid out, where the layout keeps it: the fixed-advance layout does, so that a
  // recorded frame says what it drew.
  virtual std::string_view text() const { return {}; }
};

struct FontMetrics {
  Pixels ascent, descent, line_height, em_advance;  // em_advance: the advance of "m"
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual std::shared_ptr<const TextLayout> layout(const TextRequest& request) = 0;
  virtual FontMetrics metrics(const Font& font, Pixels font_size) = 0;
};

// Every glyph advances by `advance_em` × font size, lines are `line_height_em` × font size;
// wraps at spaces (else anywhere). Deterministic: for tests, the headless backend's default and
// for layout without fonts.
std::unique_ptr<TextMeasurer> make_fixed_advance_measurer(float advance_em = 0.5f,
                                                          float line_height_em = 1.25f);

}  // namespace ui
