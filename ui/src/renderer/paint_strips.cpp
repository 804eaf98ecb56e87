#include "ui/src/renderer/paint_strips.h"

#include <algorithm>

namespace ui {

std::vector<PaintStrip> paint_strips(const std::vector<PixelRect>& rects, std::size_t count,
                                     long long min_pixels) {
  long long total = 0;
  int top = 0, bottom = 0;
  bool any = false;
  for (const PixelRect& r : rects) {
    if (r.empty()) continue;
    total += (long long)r.width * r.height;
    top = any ? std::min(top, r.y) : r.y;
    bottom = any ? std::max(bottom, r.bottom()) : r.bottom();
    any = true;
  }
  const long long by_area = min_pixels > 0 ? total / min_pixels : (long long)count;
  count =
      std::size_t(std::clamp<long long>(by_area, 1, (long long)std::max<std::size_t>(count, 1)));
  if (!any || count == 1) return {PaintStrip{top, bottom, rects}};
  // How many pixels each row paints: the strips are cut where the running sum passes each
  // strip's share.
  std::vector<long long> row(std::size_t(bottom - top) + 1, 0);
  for (const PixelRect& r : rects) {
    if (r.empty()) continue;
    row[std::size_t(r.y - top)] += r.width;
    row[std::size_t(r.bottom() - top)] -= r.width;
  }
  std::vector<PaintStrip> strips;
  long long width = 0, sum = 0;
  int from = top;
  for (int y = top; y < bottom; ++y) {
    width += row[std::size_t(y - top)];
    sum += width;
    const long long share = total * (long long)(strips.size() + 1) / (long long)count;
    if (sum >= share || y + 1 == bottom) {
      strips.push_back({from, y + 1, {}});
      from = y + 1;
    }
  }
  for (PaintStrip& strip : strips)
    for (const PixelRect& r : rects) {
      const PixelRect part = r.intersect({r.x, strip.top, r.width, strip.bottom - strip.top});
      if (!part.empty()) strip.rects.push_back(part);
    }
  std::erase_if(strips, [](const PaintStrip& s) { return s.rects.empty(); });
  return strips;
}

}  // namespace ui
