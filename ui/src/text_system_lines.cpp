// Queries on shaped and wrapped lines, and painting them with cairo.

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ui/src/text_system.h"
#include "ui/src/text_system_pango.h"

namespace ui {

namespace {

float from_pango(int units) { return float(units) / float(PANGO_SCALE); }

// What shaping `text_bytes` of text in `pieces` holds: Pango's layout of a piece (the layout,
// its lines, runs and attributes) is some two kilobytes whatever its length, and each byte of
// text about a glyph's worth (Pango's glyph and cluster, the recorded paint) beside itself.
size_t shaped_text_bytes(size_t text_bytes, size_t pieces) {
  constexpr size_t kPieceBytes = 2048;
  constexpr size_t kBytesPerTextByte = 32;
  // For example, 100 bytes in one piece count as 100 * 33 + 2048 = 5348.
  return text_bytes * (1 + kBytesPerTextByte) + pieces * kPieceBytes;
}
int to_pango(Pixels v) { return int(std::lround(double(v.f()) * PANGO_SCALE)); }

// The boundary Pango reports for x: the grapheme's start, moved past it when x fell on its
// trailing half.
size_t boundary_for_x(PangoLayoutLine* line, std::string_view text, Pixels x) {
  int index = 0, trailing = 0;
  pango_layout_line_x_to_index(line, to_pango(x), &index, &trailing);
  // The index is forced into the text before it is used as an offset, as Pango also sets it for an
  // x outside the line.
  size_t at = std::min(size_t(std::max(index, 0)), text.size());
  if (trailing > 0 && at < text.size()) {
    // trailing counts characters, not bytes, so the step goes through UTF-8: a two-byte character
    // at byte 3 with trailing 1 gives 5.
    const char* p = g_utf8_offset_to_pointer(text.data() + at, trailing);
    at = std::min(size_t(p - text.data()), text.size());
  }
  return at;
}

// The boundary nearest to x on a line of one-byte characters with these caret positions, as
// Pango answers it: the character under x, or the one after it when x is on its trailing half.
size_t grid_boundary_for_x(const std::vector<int32_t>& edges, Pixels x) {
  const int at = to_pango(x);
  if (at < edges.front()) return 0;
  const auto next = std::upper_bound(edges.begin(), edges.end(), at);
  if (next == edges.end()) return edges.size() - 1;
  const size_t index = size_t(next - edges.begin()) - 1;
  return at - edges[index] >= (*next - edges[index]) / 2 ? index + 1 : index;
}

}  // namespace

Pixels ShapedLine::x_for_index(size_t index) const {
  // The end of the text and anything past it answer with the full width, without asking Pango.
  if (index >= text_.size()) return width_;
  PangoLayoutLine* line = pango_layout_get_line_readonly(pango_->layout, 0);
  int x = 0;
  pango_layout_line_index_to_x(line, int(index), FALSE, &x);
  return px(from_pango(x));
}

// A strict hit test, unlike closest_index_for_x: an x outside the line or in a gap between glyphs
// gives nothing instead of the nearest boundary.
std::optional<size_t> ShapedLine::index_for_x(Pixels x) const {
  if (x < px(0) || x >= width_) return std::nullopt;
  for (const ShapedGlyph& glyph : glyphs_) {
    if (x >= glyph.x && x < glyph.x + glyph.width) return glyph.index;
  }
  return std::nullopt;
}

size_t ShapedLine::closest_index_for_x(Pixels x) const {
  if (text_.empty()) return 0;
  return boundary_for_x(pango_layout_get_line_readonly(pango_->layout, 0), text_, x);
}

PangoLayoutLine* pango_line(const ShapedLine& line) {
  return pango_layout_get_line_readonly(line.pango_->layout, 0);
}

double text_baseline(Pixels top, Pixels line_height, Pixels ascent, Pixels descent) {
  // floor(v + 0.5) differs from std::round on negative halves: -2.5 becomes -2 here but -3 there,
  // which would shift a row scrolled above the top by a pixel.
  return std::floor(double((top + (line_height - (ascent + descent)) / 2 + ascent).f()) + 0.5);
}

void ShapedLine::paint(cairo_t* cr, Point origin, Pixels line_height) const {
  prepare_paint();
  recording_.paint(cr, 0, double(origin.x.f()),
                   text_baseline(origin.y, line_height, ascent_, descent_),
                   [&] { return pango_line(*this); });
}

void ShapedLine::prepare_paint() const {
  // The recording is made once and then reused, so paint can call this each time at little cost.
  if (recording_.made()) return;
  PangoLayoutLine* line = pango_line(*this);
  recording_.record({&line, 1});
}

bool ShapedLine::paints_without_pango() const { return recording_.complete(); }

std::optional<Point> WrappedLine::position_for_index(size_t index, Pixels line_height) const {
  if (index > text_.size() || rows_.empty()) return std::nullopt;
  // A line with grid edges is answered from the table alone, as a single row with y 0.
  if (!grid_edges_.empty())
    return Point{rows_[0].x + px(from_pango(grid_edges_[std::min(index, text_.size())])), px(0)};
  // The count of boundaries at or before the index is the row number: with boundaries 10 and 20,
  // index 9 is in row 0 and index 10 in row 1.
  const auto after = std::upper_bound(wrap_boundaries_.begin(), wrap_boundaries_.end(), index);
  const size_t row = size_t(after - wrap_boundaries_.begin());
  const Piece& piece = pieces_[sources_[row].piece];
  PangoLayoutLine* line = pango_layout_get_line_readonly(piece.pango->layout, sources_[row].line);
  int x = 0;
  // An index past the row's end but before the next row's start has no place of its own, so it
  // takes the row's right edge.
  if (index >= text_.size() || index > rows_[row].end) {
    x = to_pango(rows_[row].width);
  } else {
    // Pango knows only the piece's text, so the piece's offset comes off here and is added back in
    // closest_index_for_position.
    pango_layout_line_index_to_x(line, int(index - piece.offset), FALSE, &x);
  }
  return Point{rows_[row].x + px(from_pango(x)), line_height * float(row)};
}

size_t WrappedLine::closest_index_for_position(Point position, Pixels line_height) const {
  if (text_.empty() || rows_.empty()) return 0;
  float row_f = line_height > px(0) ? std::floor(position.y / line_height) : 0.0f;
  size_t row = size_t(std::clamp(row_f, 0.0f, float(rows_.size() - 1)));
  if (!grid_edges_.empty()) return grid_boundary_for_x(grid_edges_, position.x - rows_[row].x);
  const Piece& piece = pieces_[sources_[row].piece];
  PangoLayoutLine* line = pango_layout_get_line_readonly(piece.pango->layout, sources_[row].line);
  const std::string_view piece_text = std::string_view(text_).substr(piece.offset, piece.length);
  size_t at = piece.offset + boundary_for_x(line, piece_text, position.x - rows_[row].x);
  // The answer is held to the row that was pointed at. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp does not allow.
  return std::clamp(at, rows_[row].start, std::max(rows_[row].end, rows_[row].start));
}

void WrappedLine::paint(cairo_t* cr, Point origin, Pixels line_height) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    paint_row(cr, i, {origin.x, origin.y + line_height * float(i)}, line_height);
  }
}

// The row is not checked here, so callers must pass one below the row count, as paint_row does by
// returning early.
PangoLayoutLine* pango_line(const WrappedLine& line, size_t row) {
  const WrappedLine::RowSource& source = line.sources_[row];
  return pango_layout_get_line_readonly(line.pieces_[source.piece].pango->layout, source.line);
}

// The origin is the top left of this row, not of the whole line; paint adds the row's share of the
// height before calling.
void WrappedLine::paint_row(cairo_t* cr, size_t row, Point origin, Pixels line_height) const {
  if (row >= rows_.size()) return;
  prepare_paint();
  recording_.paint(cr, row, double((origin.x + rows_[row].x).f()),
                   text_baseline(origin.y, line_height, ascent_, descent_),
                   [&] { return pango_line(*this, row); });
}

void WrappedLine::prepare_paint() const {
  if (recording_.made()) return;
  // The rows in order, each piece's Pango lines walked once.
  std::vector<PangoLayoutLine*> lines;
  lines.reserve(rows_.size());
  size_t piece = SIZE_MAX;
  GSList* at = nullptr;
  int index = 0;
  // Asking Pango for each line by number would walk its list from the head every time. This single
  // walk needs the sources of a piece to be together and in ascending line order. The result is in
  // row order, which lets paint_row use the row number as the recording's index.
  for (const RowSource& source : sources_) {
    if (source.piece != piece) {
      piece = source.piece;
      at = pango_layout_get_lines_readonly(pieces_[piece].pango->layout);
      index = 0;
    }
    for (; index < source.line; ++index) at = at->next;
    lines.push_back(static_cast<PangoLayoutLine*>(at->data));
  }
  recording_.record(lines);
}

bool WrappedLine::paints_without_pango() const { return recording_.complete(); }

// Asks about one row, so a layout that shows only part of a line does not depend on its other
// rows.
bool WrappedLine::paints_row_without_pango(size_t row) const { return recording_.recorded(row); }

size_t ShapedLine::held_bytes() const {
  return sizeof(*this) + shaped_text_bytes(text_.size(), 1) + glyphs_.size() * sizeof(ShapedGlyph);
}

size_t WrappedLine::held_bytes() const {
  // Each piece has a Pango layout of its own, so the fixed cost is counted once per piece.
  return sizeof(*this) + shaped_text_bytes(text_.size(), pieces_.size()) +
         grid_edges_.size() * sizeof(int32_t) + rows_.size() * sizeof(Row) +
         sources_.size() * sizeof(RowSource) + wrap_boundaries_.size() * sizeof(size_t);
}

}  // namespace ui
