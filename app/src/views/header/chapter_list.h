#pragma once
// The chapter list: the active session's prompts, each a row that jumps the transcript to it,
// in a popover under the chapters toggle, the chapter at the top of the view marked.
#include "app/src/model/transcript.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The chapter at the top of the view: the last one whose message has a row at or above
// `top_row` among the transcript's row keys; none when no chapter does.
std::optional<std::size_t> current_chapter(const std::vector<Chapter>& chapters,
                                           const std::vector<std::string>& row_keys,
                                           std::size_t top_row);

// The chapter at the top of the transcript's view, or at its end while it follows the newest.
std::optional<std::size_t> chapter_at_top(const Root& root);

// The popover "chapters" placed under the toggle, closed by a press outside it. Its rows
// ("chapter-{n}") jump to their chapter when pressed; it holds the keyboard while open, its
// arrows moving the mark and Enter jumping to the marked chapter.
ui::AnyElement render_chapter_list(Root& root, const ViewColors& colors, ui::Context<Root>& cx);

}  // namespace app
