/*
 * Shapes a paragraph once, then answers hit tests, caret positions and painting from the stored
 * result. build fills two parallel vectors: rows_ holds what is drawn, infos_ the byte range and
 * geometry of the row at the same index, so the two must keep equal length and order. Offsets here
 * count from the start of the whole text, while a wrapped line counts from its own first byte, and
 * the queries convert between the two.
 */
#include "ui/src/text_system_layout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

}  // namespace

std::shared_ptr<ShapedTextLayout> ShapedTextLayout::build(TextSystem& system,
                                                          const TextRequest& request) {
  auto out = std::make_shared<ShapedTextLayout>();
  const TextRun base = request.runs.empty() ? TextRun{} : request.runs.front();
  out->line_height_ = request.line_height > px(0)
                          ? request.line_height
                          : system.metrics(base.font, base.font_size).line_height;
  Pixels lh = out->line_height_;
  auto lines = system.shape_text(request.text, request.runs, request.wrap_width);
  size_t limit = request.max_lines ? *request.max_lines : SIZE_MAX;
  size_t offset = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto& line = lines[l];
    for (size_t r = 0; r < line->rows(); ++r) {
      // Checked before the push, so truncated_ is set only when a further row exists: three rows
      // under a limit of 3 leave it false. A limit of 0 truncates at once and keeps no rows.
      if (out->rows_.size() == limit) {
        out->truncated_ = true;
        break;
      }
      out->rows_.push_back({line, r, offset, nullptr});
    }
    if (out->truncated_) break;
    // The extra 1 steps over the separator byte between logical lines: after a 3-byte line at 0
    // the next one starts at 4.
    offset += line->len() + 1;
  }
  if (out->truncated_ && request.overflow == TextOverflow::Ellipsis && !out->rows_.empty()) {
    Row& last = out->rows_.back();
    const WrappedRow& info = last.line->row_info()[last.row];
    size_t start = last.line_offset + info.start;
    // This is the end of the logical line, not of the row, so truncate_line gets text past the
    // wrap point to fill the width with.
    size_t end = last.line_offset + last.line->len();
    std::string_view rest = request.text.substr(start, end - start);
    auto runs = slice_runs(request.runs, start, end);
    Pixels room = request.wrap_width ? *request.wrap_width : px(1e9f);
    auto cut = system.truncate_line(rest, runs, room, kEllipsis);
    if (!cut->text().ends_with(kEllipsis) || cut->text() == rest) {
      // The row fits but later lines were dropped: still mark the cut.
      std::string marked(rest);
      marked.append(kEllipsis);
      // The last run grows by the ellipsis's three bytes to keep the marked text covered.
      if (!runs.empty()) runs.back().length += kEllipsis.size();
      cut = system.truncate_line(marked, runs, room, kEllipsis);
    }
    last.ellipsized = std::move(cut);
  }
  Pixels width;
  for (size_t i = 0; i < out->rows_.size(); ++i) {
    const Row& row = out->rows_[i];
    LineInfo info;
    Pixels ascent = row.line->ascent(), descent = row.line->descent();
    if (row.ellipsized) {
      size_t start = row.line_offset + row.line->row_info()[row.row].start;
      info.start = start;
      // The ellipsis stands for no byte of the text, so its length comes off: an 8-byte "Hello…"
      // starting at 20 ends at 25.
      info.end = start + row.ellipsized->len() - std::min(row.ellipsized->len(), kEllipsis.size());
      info.width = row.ellipsized->width();
      ascent = row.ellipsized->ascent();
      descent = row.ellipsized->descent();
    } else {
      const WrappedRow& wr = row.line->row_info()[row.row];
      info.start = row.line_offset + wr.start;
      info.end = row.line_offset + wr.end;
      info.width = wr.x + wr.width;
    }
    info.y = lh * float(i);
    info.height = lh;
    info.baseline = px(std::round((info.y + (lh - (ascent + descent)) / 2 + ascent).f()));
    width = max(width, info.width);
    out->infos_.push_back(info);
  }
  size_t shown_rows = std::max<size_t>(out->rows_.size(), 1);
  out->size_ = {width, lh * float(shown_rows)};
  return out;
}

size_t ShapedTextLayout::index_for_point(Point p) const {
  if (rows_.empty()) return 0;
  float at = line_height_ > px(0) ? std::floor(p.y / line_height_) : 0.0f;
  size_t i = size_t(std::clamp(at, 0.0f, float(rows_.size() - 1)));
  const Row& row = rows_[i];
  const LineInfo& info = infos_[i];
  if (row.ellipsized) {
    // A point on the ellipsis would map past the kept text, so the answer stops at info.end.
    return std::min(info.start + row.ellipsized->closest_index_for_x(p.x), info.end);
  }
  // The wrapped line measures y from its own first row. Aiming at the row's middle keeps rounding
  // from picking a neighbour: row 2 at height 20 gives 50, which floors back to 2.
  Point within{p.x, line_height_ * (float(row.row) + 0.5f)};
  size_t index = row.line_offset + row.line->closest_index_for_position(within, line_height_);
  return std::clamp(index, info.start, info.end);
}

Point ShapedTextLayout::point_for_index(size_t index) const {
  if (rows_.empty()) return {};
  size_t i = 0;
  for (size_t k = 1; k < infos_.size(); ++k) {
    // The last row starting at or before the index wins, so an index on a wrap boundary belongs to
    // the later row.
    if (infos_[k].start <= index) i = k;
  }
  const Row& row = rows_[i];
  const LineInfo& info = infos_[i];
  size_t clamped = std::min(index, info.end);
  if (row.ellipsized) return {row.ellipsized->x_for_index(clamped - info.start), info.y};
  auto pos = row.line->position_for_index(clamped - row.line_offset, line_height_);
  return {pos ? pos->x : px(0), info.y};
}

void ShapedTextLayout::paint(cairo_t* cr, Point origin) const {
  // Rows outside the clip are skipped: a long paragraph in a scrolled list shows few of them.
  double clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
  cairo_clip_extents(cr, &clip_x0, &clip_y0, &clip_x1, &clip_y1);
  for (size_t i = 0; i < rows_.size(); ++i) {
    Point top{origin.x, origin.y + infos_[i].y};
    const double row_top = double(top.y.f());
    const double slack = double(infos_[i].height.f());  // glyphs may reach past their row
    // With height 20 and a clip from 100 to 300, rows whose tops lie from 60 to 320 are painted.
    if (row_top + 2 * slack < clip_y0 || row_top - slack > clip_y1) continue;
    if (rows_[i].ellipsized) {
      rows_[i].ellipsized->paint(cr, top, line_height_);
    } else {
      rows_[i].line->paint_row(cr, rows_[i].row, top, line_height_);
    }
  }
}

// A row's whole line is recorded: lines are shared between layouts, and a recording once made
// never changes under a thread painting it.
void ShapedTextLayout::prepare_paint() const {
  for (const Row& row : rows_) {
    if (row.ellipsized) {
      row.ellipsized->prepare_paint();
    } else {
      row.line->prepare_paint();
    }
  }
}

size_t ShapedTextLayout::held_bytes() const {
  size_t bytes = sizeof(*this) + rows_.size() * sizeof(Row) + infos_.size() * sizeof(LineInfo);
  // The rows of one logical line share it.
  const WrappedLine* counted = nullptr;
  for (const Row& row : rows_) {
    // Looking at the previous row is enough, since build pushes the rows of a line one after
    // another.
    if (row.line.get() != counted) bytes += row.line->held_bytes();
    counted = row.line.get();
    if (row.ellipsized) bytes += row.ellipsized->held_bytes();
  }
  return bytes;
}

bool ShapedTextLayout::paints_without_pango() const {
  return std::all_of(rows_.begin(), rows_.end(), [](const Row& row) {
    return row.ellipsized ? row.ellipsized->paints_without_pango()
                          : row.line->paints_row_without_pango(row.row);
  });
}

std::vector<TextRun> slice_runs(std::span<const TextRun> runs, size_t start, size_t end) {
  std::vector<TextRun> out;
  size_t at = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    // The last run reaches to the end of the text whatever its length says, so bytes past the
    // summed lengths still get a style. Runs of 5 and 5 sliced to [3, 8) give lengths 2 and 3.
    size_t run_end = i + 1 == runs.size() ? SIZE_MAX : at + runs[i].length;
    size_t lo = std::max(at, start), hi = std::min(run_end, end);
    // If the last run is reached with nothing collected, it is kept with length 0 so that an empty
    // slice there still carries a style.
    if (lo < hi || (out.empty() && i + 1 == runs.size())) {
      TextRun piece = runs[i];
      piece.length = hi > lo ? hi - lo : 0;
      out.push_back(std::move(piece));
    }
    at = run_end;
    if (at >= end) break;
  }
  return out;
}

}  // namespace ui
