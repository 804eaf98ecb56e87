#include "ui/src/renderer/paint_strips.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

std::vector<PaintStrip> paint_strips(const std::vector<PixelRect>& rects, std::size_t count,
                                     long long min_pixels, int min_rows,
                                     const std::vector<RowSpan>& painted) {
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
  if (!any || count <= 1 || total < 2 * min_pixels || bottom - top < 2 * min_rows)
    return {PaintStrip{top, bottom, rects}};
  const std::size_t rows = std::size_t(bottom - top);
  // How many pixels each row paints: each cut is first placed where the running sum passes a
  // strip's share.
  std::vector<long long> width(rows + 1, 0);
  for (const PixelRect& r : rects) {
    if (r.empty()) continue;
    width[std::size_t(r.y - top)] += r.width;
    width[std::size_t(r.bottom() - top)] -= r.width;
  }
  // The rows are counted as many as the area fills at its widest: a band with a narrow column
  // beside it (a scrollbar's) is about as low as the band alone.
  long long widest = 0, running = 0;
  for (std::size_t y = 0; y < rows; ++y) widest = std::max(widest, running += width[y]);
  const long long by_area = min_pixels > 0 ? total / min_pixels : (long long)count;
  const long long by_rows = min_rows > 0 ? total / widest / min_rows : (long long)count;
  count = std::size_t(std::clamp<long long>(std::min(by_area, by_rows), 1, (long long)count));
  if (count == 1) return {PaintStrip{top, bottom, rects}};
  // crossed[y - top]: how many of `painted` a cut just above row y runs through.
  std::vector<int> crossed(rows + 1, 0);
  for (const RowSpan& s : painted) {
    const int from = std::max(s.top + 1, top), to = std::min(s.bottom, bottom);
    if (from >= to) continue;
    ++crossed[std::size_t(from - top)];
    --crossed[std::size_t(to - top)];
  }
  std::vector<int> cuts;  // the first row of each strip but the first
  long long row_width = 0, sum = 0;
  for (std::size_t y = 0; y < rows && cuts.size() + 1 < count; ++y) {
    row_width += width[y];
    sum += row_width;
    if (sum >= total * (long long)(cuts.size() + 1) / (long long)count)
      cuts.push_back(top + int(y) + 1);
  }
  for (std::size_t y = 1; y <= rows; ++y) crossed[y] += crossed[y - 1];
  const int reach = int(rows / (count * 4));
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const int low = std::max(i == 0 ? top + 1 : cuts[i - 1] + 1, cuts[i] - reach);
    const int high = std::min(bottom - 1, cuts[i] + reach);
    int best = cuts[i];
    for (int y = low; y <= high; ++y) {
      const int now = crossed[std::size_t(y - top)], was = crossed[std::size_t(best - top)];
      if (now < was || (now == was && std::abs(y - cuts[i]) < std::abs(best - cuts[i]))) best = y;
    }
    cuts[i] = best;
  }
  std::vector<PaintStrip> strips;
  int from = top;
  cuts.push_back(bottom);
  for (const int to : cuts) {
    if (to <= from) continue;
    PaintStrip strip{from, to, {}};
    for (const PixelRect& r : rects) {
      const PixelRect part = r.intersect({r.x, from, r.width, to - from});
      if (!part.empty()) strip.rects.push_back(part);
    }
    if (!strip.rects.empty()) strips.push_back(std::move(strip));
    from = to;
  }
  return strips;
}

}  // namespace ui
