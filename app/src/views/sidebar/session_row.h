#pragma once
// One session of the sidebar's list: its title, a dot while it works or waits for the person,
// a click that opens it and, under the pointer, the button of its menu. While it is renamed or
// asks to confirm its delete, the row shows that instead.
#include "app/src/views/window_colors.h"
#include "ui/src/element.h"

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct SessionEntry;

ui::AnyElement render_session_row(Root& root, const SessionEntry& session, ui::Window& window,
                                  ui::Context<Root>& cx, const WindowColors& colors);

}  // namespace app
