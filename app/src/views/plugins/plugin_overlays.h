#pragma once
// The render of the providers overlay: it draws nothing while the overlay is closed.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

std::optional<ui::AnyElement> render_providers_overlay(Root& root, ui::Window& window,
                                                       ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
