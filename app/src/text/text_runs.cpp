/*
 * Cuts end-to-end style runs to one byte range; positions aren't stored but summed from the run
 * lengths.
 */
#include "app/src/text/text_runs.h"

#include <algorithm>

namespace app {

std::vector<ui::TextRun> runs_in_range(const std::vector<ui::TextRun>& runs, std::size_t start,
                                       std::size_t end) {
  std::vector<ui::TextRun> out;
  std::size_t run_start = 0;
  for (const ui::TextRun& run : runs) {
    const std::size_t run_end = run_start + run.length;
    const std::size_t from = std::max(run_start, start);
    const std::size_t to = std::min(run_end, end);
    // Runs of 5 and 7 bytes cut to [3, 8) give pieces of 2 and 3.
    if (from < to) {
      ui::TextRun piece = run;
      piece.length = to - from;
      out.push_back(std::move(piece));
    }
    run_start = run_end;
  }
  return out;
}

}  // namespace app
