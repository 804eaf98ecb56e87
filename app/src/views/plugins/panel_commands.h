#pragma once
// What the root asks of the providers overlay, the plugins and skills panel and the MCP servers
// overlay together: the field an opened one gives the keyboard to, and what the engine's
// readiness starts. Each overlay's own part lives with its feature.
#include "app/src/core/overlays_state.h"
#include "ui/src/focus.h"

#include <optional>

namespace ui {
class Window;
}

namespace app {

struct Root;

// The field an opened overlay gives the keyboard to, when it has one.
std::optional<ui::FocusHandle> panel_focus_target(Root& root, Overlay o, ui::Window& window);
// What the engine's readiness starts for these overlays.
void load_panels_on_ready(Root& root);

}  // namespace app
