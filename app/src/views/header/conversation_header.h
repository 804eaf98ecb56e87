#pragma once
// The bar at the top of the conversation column: the control that brings a hidden sidebar back
// and the session's title on the left; the "Needs you" badge, the engine's status while it is
// not connected, and the toggles of the chapter list, the session rail and the side panes on
// the right.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct AppModel;
struct Root;

// What the bar says about the engine: starting, connected or the start's failure.
std::string engine_status_text(const AppModel& model);
// The open session's shown title, or "New session".
std::string active_session_title(const AppModel& model);
// A session with no messages and no turn running: its title is muted and the bar's edge hidden.
bool active_session_empty(const AppModel& model);

ui::AnyElement render_conversation_header(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                          const ViewColors& colors);

}  // namespace app
