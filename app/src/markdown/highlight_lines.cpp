/*
 * Cuts the text and its spans together, moving each piece to offsets within its line. The spans
 * must be in ascending order, since the cursor drops finished ones for good.
 */
#include "app/src/markdown/highlight.h"

namespace app {

std::vector<HighlightedLine> highlights_by_line(std::string_view text,
                                                const std::vector<HighlightSpan>& spans) {
  std::vector<HighlightedLine> lines;
  std::size_t cursor = 0;
  std::size_t a = 0;
  while (true) {
    const std::size_t lf = text.find('\n', a);
    const std::size_t b = lf == std::string_view::npos ? text.size() : lf;
    HighlightedLine line{std::string(text.substr(a, b - a)), {}};
    while (cursor < spans.size() && spans[cursor].end <= a) ++cursor;
    for (std::size_t i = cursor; i < spans.size() && spans[i].start < b; ++i) {
      // For "ab\ncd", a span 1 to 4 gives 1 to 2 on the first line and 0 to 1 on the second.
      const std::size_t from = std::max(spans[i].start, a);
      const std::size_t to = std::min(spans[i].end, b);
      if (from < to) line.spans.push_back({from - a, to - a, spans[i].kind});
    }
    lines.push_back(std::move(line));
    // A final line feed adds no empty last line, yet an empty text still gives one line.
    if (lf == std::string_view::npos || lf + 1 == text.size()) break;
    a = lf + 1;
  }
  return lines;
}

}  // namespace app
