#pragma once
// The text system's answer to a text element's request: the visual rows of a wrapped paragraph,
// cut to a line limit, with "…" on the last kept row when asked.

#include <memory>
#include <vector>

#include "ui/src/text_measurer.h"
#include "ui/src/text_system.h"

namespace ui {

// The runs that cover bytes [start, end) of the text they were written for, rebased to start.
std::vector<TextRun> slice_runs(std::span<const TextRun> runs, size_t start, size_t end);

class ShapedTextLayout final : public TextLayout,
                               public std::enable_shared_from_this<ShapedTextLayout> {
 public:
  static std::shared_ptr<ShapedTextLayout> build(TextSystem& system, const TextRequest& request);

  Size size() const override { return size_; }
  std::span<const LineInfo> lines() const override { return infos_; }
  size_t index_for_point(Point p) const override;
  Point point_for_index(size_t index) const override;
  bool truncated() const override { return truncated_; }
  size_t held_bytes() const override;
  Pixels line_height() const { return line_height_; }

  // Paints every row with the layout's top-left at `origin`, as `ShapedLine::paint` paints a
  // line: after `prepare_paint` on the shaping thread, from several threads at once when
  // `paints_without_pango()`.
  void paint(cairo_t* cr, Point origin) const;
  // Records the paint of the lines of the rows it shows, cut ones included. Shaping thread
  // only.
  void prepare_paint() const;
  bool paints_without_pango() const;

 private:
  struct Row {
    std::shared_ptr<const WrappedLine> line;       // the logical line the row belongs to
    size_t row = 0;                                // its visual row within that line
    size_t line_offset = 0;                        // the line's first byte in the text
    std::shared_ptr<const ShapedLine> ellipsized;  // replaces the row when cut with "…"
  };
  std::vector<Row> rows_;
  std::vector<LineInfo> infos_;
  Size size_;
  Pixels line_height_;
  bool truncated_ = false;
};

}  // namespace ui
