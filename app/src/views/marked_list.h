#pragma once
// A list whose rows the arrow keys mark, as the palette and History do: up and down move the
// mark, wrapping, and Enter opens the marked row. The row the keyboard's ring is on is the marked
// one, and while the ring is on a row it moves with the mark, so the two never part.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Root;

// The key context of such a list, where "up", "down" and "enter" move and open its mark (and
// "up" and "down" do so from a field of it too, whose Enter is its own).
inline constexpr std::string_view kMarkedListContext = "MarkedList";

// The marked row: the one of `rows` (their control ids) the ring is on, else `mark`.
std::optional<std::size_t> marked_row(const Root& root, const std::vector<std::string>& rows,
                                      std::optional<std::size_t> mark);
// `mark` moves `step` rows on from the marked row, wrapping; with none marked, to the first (or,
// going up, the last). Nothing without rows.
void move_mark(Root& root, const std::vector<std::string>& rows, std::optional<std::size_t>& mark,
               int step);

}  // namespace app
