#pragma once
// The left column of the window: the header, the navigation rows, the project's sessions in
// sections, and the user row.
#include "app/src/views/window_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

inline constexpr float kSidebarWidth = 284;

ui::AnyElement render_sidebar(Root& root, ui::Window& window, ui::Context<Root>& cx,
                              const WindowColors& colors);

}  // namespace app
