#pragma once
// What Pango paints for each visual row of a shaped line, recorded once on the shaping thread as
// plain cairo operations (glyphs in a cairo scaled font, filled rectangles, their sources), so
// that the row is painted again with cairo alone. Pango's layouts, lines and fonts write lazy
// caches while they paint; a recording is only read, so once made it may be painted from several
// threads at once, each with its own cairo context. Cairo scaled fonts lock their own caches.
//
// A row Pango would paint in a way a recording does not hold exactly (hex boxes for glyphs no
// font has, colour glyphs, error underlines, shapes) is marked so and keeps being painted through
// Pango, on the shaping thread.

#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace ui {

class TextPaintRecording {
 public:
  TextPaintRecording() = default;
  ~TextPaintRecording();
  TextPaintRecording(const TextPaintRecording&) = delete;
  TextPaintRecording& operator=(const TextPaintRecording&) = delete;

  enum class RowState : uint8_t { Unrecorded, Recorded, ThroughPango };

  RowState state(size_t row) const {
    return row < rows_.size() ? rows_[row].state : RowState::Unrecorded;
  }
  // True when each of the line's `rows` has a recording: its paints touch no Pango object.
  bool complete(size_t rows) const {
    return rows == 0 || (rows_.size() == rows && unrecorded_ == 0 && through_pango_ == 0);
  }

  // Records row `row` of a line of `rows` rows from its Pango line, unless it was recorded
  // already. Shaping thread only.
  void record(size_t row, size_t rows, PangoLayoutLine* line);

  // Paints row `row` with its baseline starting at (x, y) in user space: from its recording,
  // recording it first when it has none, or through Pango when it cannot be recorded.
  // `line_of()` gives the row's Pango line and is only asked for when the row has no recording,
  // so a row recorded ahead is painted without it, from any thread.
  template <class LineOf>
  void paint(cairo_t* cr, size_t row, size_t rows, double x, double y, const LineOf& line_of) {
    if (state(row) == RowState::Unrecorded) record(row, rows, line_of());
    if (state(row) == RowState::Recorded) {
      replay(cr, row, x, y);
    } else {
      paint_through_pango(cr, line_of(), x, y);
    }
  }

 private:
  // Pango's colour and alpha of a part; an alpha of 0 is "not set" (opaque), and without a
  // colour the part takes the colour of the context's source.
  struct Source {
    uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    bool has_color = false;
    bool operator==(const Source&) const = default;
  };
  // Positions are in Pango units: a glyph's from its run's base point, a run's base point and a
  // rectangle's corner from the row's baseline start.
  struct Glyph {
    uint32_t index = 0;
    int32_t x = 0, y = 0;
  };
  struct Op {
    cairo_scaled_font_t* font = nullptr;  // referenced; none for a filled rectangle
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;  // of a rectangle
    uint32_t first = 0, count = 0;  // the run's glyphs in glyphs_
    Source source;
  };
  struct Row {
    uint32_t first = 0, count = 0;  // its ops in ops_
    RowState state = RowState::Unrecorded;
  };
  struct Recorder;  // the Pango renderer that fills a row
  friend struct Recorder;

  void replay(cairo_t* cr, size_t row, double x, double y) const;
  static void paint_through_pango(cairo_t* cr, PangoLayoutLine* line, double x, double y);
  // Drops the ops from `first` on, with their font references, and the glyphs from `glyph`.
  void truncate(size_t first, size_t glyph);

  std::vector<Op> ops_;
  std::vector<Glyph> glyphs_;
  std::vector<Row> rows_;
  uint32_t unrecorded_ = 0;
  uint32_t through_pango_ = 0;
};

}  // namespace ui
