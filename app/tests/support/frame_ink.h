#pragma once
// Whether a window that renders pixels draws anything inside an element: a control faded out
// to nothing is laid out and painted, yet leaves its bounds one colour.
#include "ui/src/platform/headless/headless.h"

#include <string_view>

namespace apptest {

// Draws the window, then looks at the element's bounds in the captured frame; false when the
// element is absent.
bool inked(ui::headless::TestWindow& window, std::string_view element_id);

}  // namespace apptest
