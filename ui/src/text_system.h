#pragma once
// Shaping and measuring text with Pango (HarfBuzz shaping, fontconfig faces).
//
// A text is shaped from runs of style (ui/src/text_measurer.h) laid end to end over its bytes;
// bytes past the last run take the last run's style. Shaped results are immutable values
// shared by pointer, so a frame that paints the same text with the same style again reuses them;
// the cache keeps what the last two frames used and drops the rest at `finish_frame`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/src/color.h"
#include "ui/src/geometry.h"
#include "ui/src/text_measurer.h"
#include "ui/src/text_paint_recording.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;
typedef struct _cairo cairo_t;

namespace ui {

struct ShapedGlyph {
  Pixels x;  // left edge, from the line's start
  Pixels width;
  size_t index;  // the byte at which the glyph's cluster starts
};

// A piece of shaped text that Pango holds; shared by the shaped values that come from it.
class PangoText;

// One line of text shaped without wrapping.
class ShapedLine {
 public:
  const std::string& text() const { return text_; }
  size_t len() const { return text_.size(); }
  Pixels width() const { return width_; }
  Pixels ascent() const { return ascent_; }
  Pixels descent() const { return descent_; }
  // In visual order, left to right.
  const std::vector<ShapedGlyph>& glyphs() const { return glyphs_; }

  // The x of the caret before the byte at `index` (the line's width at or past its end).
  Pixels x_for_index(size_t index) const;
  // The byte of the glyph under x, or none when x lies outside the line.
  std::optional<size_t> index_for_x(Pixels x) const;
  // The character boundary nearest to x (0 left of the line, `len()` right of it).
  size_t closest_index_for_x(Pixels x) const;

  // Paints the line with its top-left at `origin`, centred vertically in `line_height`, from
  // a recording of what Pango paints, made on the first paint. After `prepare_paint` (made on
  // the shaping thread before any other thread is given the line) it may be called from
  // several threads at once, each with its own cairo context, when `paints_without_pango()`.
  void paint(cairo_t* cr, Point origin, Pixels line_height) const;
  // Records the paint ahead. Shaping thread only.
  void prepare_paint() const;
  // True once the recording is made and holds the whole line, so that `paint` touches no Pango
  // object; false before, or when Pango paints something a recording does not hold (a glyph no
  // font has), which is then painted through Pango, on the shaping thread only.
  bool paints_without_pango() const;
  // About the memory the line holds, as `WrappedLine::held_bytes` counts it.
  size_t held_bytes() const;

 private:
  friend class TextSystem;
  friend PangoLayoutLine* pango_line(const ShapedLine& line);
  std::string text_;
  Pixels width_, ascent_, descent_;
  std::vector<ShapedGlyph> glyphs_;
  std::shared_ptr<PangoText> pango_;
  mutable TextPaintRecording recording_;  // made and filled on the shaping thread only
};

struct WrappedRow {
  size_t start = 0, end = 0;  // bytes of the line shown on the row
  Pixels x, width;
};

// One logical line (no "\n" inside) shaped and wrapped at a width. A long line is shaped in
// pieces of at most `kWrapPieceBytes`, each piece starting where the one before wrapped, so its
// rows are those of one shaping; Pango measures a piece in 32-bit units that a megabyte of
// glyphs would overflow. Without a width, a line past `kMaxUnwrappedBytes` is cut and ends in
// "…".
class WrappedLine {
 public:
  const std::string& text() const { return text_; }
  size_t len() const { return text_.size(); }
  // The bytes at which the second and later visual rows start.
  const std::vector<size_t>& wrap_boundaries() const { return wrap_boundaries_; }
  size_t rows() const { return wrap_boundaries_.size() + 1; }
  const std::vector<WrappedRow>& row_info() const { return rows_; }
  // The widest row.
  Pixels width() const { return width_; }
  Pixels ascent() const { return ascent_; }
  Pixels descent() const { return descent_; }
  Size size(Pixels line_height) const { return {width_, line_height * float(rows())}; }

  // Where the caret before `index` sits (y is the top of its row), or none past the end.
  std::optional<Point> position_for_index(size_t index, Pixels line_height) const;
  // The character boundary nearest to a point within the line's box.
  size_t closest_index_for_position(Point position, Pixels line_height) const;

  // Paints the rows as `ShapedLine::paint` paints its line, and is as safe to call from several
  // threads after `prepare_paint`.
  void paint(cairo_t* cr, Point origin, Pixels line_height) const;
  // Paints one visual row with its top-left at `origin`; after `prepare_paint`, from several
  // threads at once when `paints_row_without_pango(row)`.
  void paint_row(cairo_t* cr, size_t row, Point origin, Pixels line_height) const;
  // Records the paint of every row ahead. Shaping thread only.
  void prepare_paint() const;
  // True once prepared when every row (or the one) is recorded whole; see
  // `ShapedLine::paints_without_pango`.
  bool paints_without_pango() const;
  bool paints_row_without_pango(size_t row) const;
  // About the memory the line holds: its text, its rows, and Pango's layout of each piece with
  // the glyphs and the paint recording made of it.
  size_t held_bytes() const;

 private:
  friend class TextSystem;
  friend PangoLayoutLine* pango_line(const WrappedLine& line, size_t row);
  using Row = WrappedRow;
  std::string text_;
  Pixels width_, ascent_, descent_;
  std::vector<size_t> wrap_boundaries_;
  std::vector<Row> rows_;
  struct Piece {
    std::shared_ptr<PangoText> pango;
    size_t offset = 0;  // the piece's first byte in the line
    size_t length = 0;  // of the line's text in the piece (an ellipsis past it is not counted)
  };
  struct RowSource {
    size_t piece = 0;
    int line = 0;  // the Pango line of the piece
  };
  std::vector<Piece> pieces_;
  std::vector<RowSource> sources_;  // one per row
  // A line laid out from its face's glyphs alone, without Pango (printable ASCII in a face where
  // every character keeps its own glyph and advance): the caret positions before each byte and
  // after the last, in Pango units; empty for a line Pango shaped.
  std::vector<int32_t> grid_edges_;
  mutable TextPaintRecording recording_;  // made and filled on the shaping thread only
};

inline constexpr size_t kWrapPieceBytes = 8192;
inline constexpr size_t kMaxUnwrappedBytes = 16384;

// Also the window's text measurer: layouts for text elements are built from the shaped lines.
class TextSystem : public TextMeasurer {
 public:
  TextSystem();
  ~TextSystem() override;
  TextSystem(const TextSystem&) = delete;
  TextSystem& operator=(const TextSystem&) = delete;

  // The text system of the UI thread, created on first use. Not for other threads.
  static TextSystem& shared();

  // Shapes a single line. "\n" in the text is shaped like any other character.
  std::shared_ptr<const ShapedLine> shape_line(std::string_view text,
                                               std::span<const TextRun> runs);

  // Shapes a text cut at each "\n" into logical lines, each wrapped at `wrap_width` (not
  // wrapped without one); at most `line_clamp` logical lines when given.
  std::vector<std::shared_ptr<const WrappedLine>> shape_text(
      std::string_view text, std::span<const TextRun> runs, std::optional<Pixels> wrap_width,
      std::optional<size_t> line_clamp = std::nullopt);

  // The line cut to fit `width` with `ellipsis` appended (unchanged when it fits already). The
  // ellipsis takes the style of the last run.
  std::shared_ptr<const ShapedLine> truncate_line(std::string_view text,
                                                  std::span<const TextRun> runs, Pixels width,
                                                  std::string_view ellipsis = "\u2026");

  FontMetrics metrics(const Font& font, Pixels font_size) override;

  // A cached layout of the request; painted by the scene.
  std::shared_ptr<const TextLayout> layout(const TextRequest& request) override;

  // The family of the installed face that `family` resolves to.
  std::string resolve_family(const Font& font);

  // Ends a frame: drops shaped text that neither this frame nor the one before used.
  void finish_frame();

  struct CacheStats {
    size_t entries = 0;
    size_t hits = 0;
    size_t misses = 0;
  };
  CacheStats cache_stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A measurer for a window that answers from the shared text system (and its cache).
std::unique_ptr<TextMeasurer> make_text_system_measurer();

// Runs of one style over the whole of a text.
std::vector<TextRun> single_run(std::string_view text, const Font& font, Pixels font_size,
                                Rgba color);

}  // namespace ui
