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
#include <span>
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

  bool made() const { return made_; }
  // True once made and every row is recorded: the line's paints touch no Pango object.
  bool complete() const { return made_ && through_pango_ == 0; }
  // Whether row `row` of a made recording is painted without Pango.
  bool recorded(size_t row) const {
    return row < rows_.size() && rows_[row].state == RowState::Recorded;
  }

  // Records every row of a line at once, from the Pango line of each, so that once made a
  // recording never changes: a thread painting one row never meets another being recorded.
  // Shaping thread only; a recording is made once.
  void record(std::span<PangoLayoutLine* const> rows);

  // One run of a row laid out without Pango: its glyphs in one font and one colour (16-bit
  // channels, alpha 0 meaning opaque, as Pango's renderer reports them), the run's base point and
  // its glyphs' positions from it in Pango units.
  struct GlyphRun {
    cairo_scaled_font_t* font = nullptr;  // borrowed; the recording takes its own reference
    int32_t x = 0;
    uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    uint32_t first = 0, count = 0;  // the run's glyphs in the indices and positions given
  };
  // Records a one-row line from runs laid out ahead, as Pango's renderer would have recorded the
  // same glyphs in the same runs. Shaping thread only; a recording is made once.
  void record_glyphs(std::span<const GlyphRun> runs, std::span<const uint32_t> indices,
                     std::span<const int32_t> positions);

  // Paints row `row` of a made recording with its baseline starting at (x, y) in user space:
  // from the recording, or through Pango when the row cannot be recorded. `line_of()` gives the
  // row's Pango line and is only asked for in that case, on the shaping thread.
  template <class LineOf>
  void paint(cairo_t* cr, size_t row, double x, double y, const LineOf& line_of) const {
    if (recorded(row)) {
      replay(cr, row, x, y);
    } else if (row < rows_.size()) {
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
  enum class RowState : uint8_t { Recorded, ThroughPango };
  struct Row {
    uint32_t first = 0, count = 0;  // its ops in ops_
    RowState state = RowState::Recorded;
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
  uint32_t through_pango_ = 0;
  bool made_ = false;
};

}  // namespace ui
