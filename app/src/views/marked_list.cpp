/*
 * Finds and moves the marked row of a list. The ring's row wins over the stored mark, and a
 * pending focus wins over the current one, so ring moves made before the next frame add up.
 */
#include "app/src/views/marked_list.h"

#include "app/src/core/root.h"

#include <algorithm>

namespace app {

namespace {

// Where the ring is, or is going at the next frame's start.
const std::optional<std::string>& ring_at(const Root& root) {
  return root.view.pending_focus ? root.view.pending_focus : root.model.focus.id;
}

}  // namespace

std::optional<std::size_t> marked_row(const Root& root, const std::vector<std::string>& rows,
                                      std::optional<std::size_t> mark) {
  if (const std::optional<std::string>& ring = ring_at(root)) {
    const auto at = std::ranges::find(rows, *ring);
    if (at != rows.end()) return static_cast<std::size_t>(at - rows.begin());
  }
  if (mark && *mark < rows.size()) return mark;
  return std::nullopt;
}

void move_mark(Root& root, const std::vector<std::string>& rows, std::optional<std::size_t>& mark,
               int step) {
  const std::size_t n = rows.size();
  if (n == 0) return;
  const std::optional<std::size_t> from = marked_row(root, rows, mark);
  const bool ring_on_row = from && ring_at(root) == rows[*from];
  // Reducing the step first keeps the unsigned sums from going below zero: with 5 rows, row 1 and
  // step -8, back is 3 and the mark lands on (1 + 5 - 3) % 5 = 3.
  const std::size_t back = static_cast<std::size_t>(step < 0 ? -step : step) % n;
  if (!from)
    mark = step < 0 ? n - 1 : 0;
  else
    mark = step < 0 ? (*from + n - back) % n : (*from + back) % n;
  if (ring_on_row) root.view.pending_focus = rows[*mark];
}

}  // namespace app
