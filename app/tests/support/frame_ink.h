#pragma once
// Whether a window that renders pixels draws anything inside an element: a control faded out
// to nothing is laid out and painted, yet leaves its bounds one colour.
#include "ui/src/platform/headless/headless.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apptest {

// Draws the window, then looks at the element's bounds in the captured frame; false when the
// element is absent.
bool inked(ui::headless::TestWindow& window, std::string_view element_id);
// What a window that records its frames drew as text in the last one, in the order it painted
// it: every text, or with an id only those that start inside that element (none when the
// element is absent).
std::vector<std::string> painted_texts(const ui::headless::TestWindow& window,
                                       std::string_view element_id = {});
// The right edge of what the window draws inside the element, from the element's left: the
// last column holding a pixel other than its top left one; none when the element is absent or
// holds nothing.
std::optional<int> ink_right_edge(ui::headless::TestWindow& window, std::string_view element_id);

}  // namespace apptest
