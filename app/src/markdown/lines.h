#pragma once
// Lines of a text as the markdown scanners see them: cut at line feeds, trailing carriage
// returns and line feeds left out, leading Unicode white space skipped on demand.
#include <cstddef>
#include <string_view>

namespace app::markdown {

struct Line {
  std::size_t start = 0;     // offset of the line in the text
  std::string_view segment;  // the line with its line feed, when it has one
  std::string_view content;  // without trailing carriage returns and line feeds
  bool complete() const { return !segment.empty() && segment.back() == '\n'; }
};

// Calls `f(line)` for every line of `text`; an empty text has no lines.
template <class F>
void for_each_line(std::string_view text, F&& f) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    Line line{start, text.substr(start, end - start), {}};
    std::string_view content = line.segment;
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
      content.remove_suffix(1);
    line.content = content;
    f(line);
    start = end;
  }
}

// The number of bytes of leading Unicode white space of `s`.
std::size_t leading_space(std::string_view s);

}  // namespace app::markdown
