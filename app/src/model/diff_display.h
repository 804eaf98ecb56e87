#pragma once
// The display lines of a change, whatever records hold its lines: the edit steps of the
// transcript and the code view lay out a diff the same way.
#include <optional>
#include <vector>

namespace app {

// Walks `lines` in order. A written line gives `shown(line, number)`, its number the new-side
// line number when it has one, else the old-side one (neither: none). A line for which
// `is_gap(line)` holds gives `separator`, except before the first written line: every later gap
// gives one, several in a row and at the end too.
template <class Out, class In, class IsGap, class Shown>
std::vector<Out> display_lines(const std::vector<In>& lines, IsGap is_gap, const Out& separator,
                               Shown shown) {
  std::vector<Out> out;
  bool written = false;
  for (const In& line : lines) {
    if (is_gap(line)) {
      if (written) out.push_back(separator);
      continue;
    }
    written = true;
    out.push_back(shown(line, line.new_line ? line.new_line : line.old_line));
  }
  return out;
}

}  // namespace app
