#pragma once
// The overlays open over the window: history, palette, settings and the others.
#include "ui/src/element.h"

#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Drawn over the whole window, in order, after everything else.
// Each works out its colours itself.
std::vector<ui::AnyElement> render_overlays(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
