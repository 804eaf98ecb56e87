#pragma once
// The whole window in one render: the sidebar, then the main column with the toolbar, the
// transcript and the notice.
#include "app/src/views/header/conversation_header.h"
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

ui::AnyElement render_root(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
