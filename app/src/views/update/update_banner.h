#pragma once
// The strip above the composer that tells of a new version while the person works: available,
// downloading (with its bar), ready for a restart, installing, or failed, with its buttons.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <optional>
#include <string>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// None while the banner is hidden.
std::optional<ui::AnyElement> render_update_banner(Root& root, ui::Window& window,
                                                   ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
