#pragma once
// The whole window in one render: the sidebar, then the main column with the toolbar, the
// transcript and the notice.
#include "ui/src/element.h"

#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct AppModel;
struct Root;

// What the toolbar says about the engine: starting, connected or the start's failure.
std::string engine_status_text(const AppModel& model);
// The open session's shown title, or "New session".
std::string active_session_title(const AppModel& model);

ui::AnyElement render_root(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
