#pragma once
// The rectangles a frame paints, cut across into horizontal strips of about equal area, so that
// several threads can paint them at once, each strip on one.

#include <cstddef>
#include <vector>

#include "ui/src/renderer/scene_tiles.h"

namespace ui {

struct PaintStrip {
  int top = 0, bottom = 0;       // the rows it spans
  std::vector<PixelRect> rects;  // the rectangles' parts within those rows
};

// The rows a thing painted covers, from `top` to before `bottom`.
struct RowSpan {
  int top = 0, bottom = 0;
};

// At most `count` strips, none with fewer than `min_pixels` pixels to paint or `min_rows` rows
// where that can be helped; the rectangles are taken to be apart from one another. One strip,
// holding every rectangle as it is, when cutting does not pay. What a cut runs through is painted
// in both strips, and a box cut is painted anew rather than copied from what was kept of it, so
// each cut is moved, by up to a quarter of a strip, to the row between two strips that runs through
// the fewest of `painted`.
std::vector<PaintStrip> paint_strips(const std::vector<PixelRect>& rects, std::size_t count,
                                     long long min_pixels, int min_rows = 1,
                                     const std::vector<RowSpan>& painted = {});

}  // namespace ui
