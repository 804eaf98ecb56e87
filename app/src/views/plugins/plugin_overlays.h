#pragma once
// The renders of the providers overlay and the MCP servers overlay: each draws nothing while
// its overlay is closed.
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
std::optional<ui::AnyElement> render_mcp_overlay(Root& root, ui::Window& window,
                                                 ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
