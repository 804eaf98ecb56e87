#pragma once
// The MCP servers overlay: one row per server of the project with its status dot and line, and
// a switch that connects or disconnects it. It is a view of its own: it tracks its own focus
// handle in the key context "Mcp" and registers its controls in the window's registry of
// reachable controls. The servers and the overlay's state live in the model, so the window hands
// them over before each frame; what the person does there it tells the window as an event.
#include "app/src/model/model_records.h"
#include "ui/src/element.h"
#include "ui/src/focus.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// What the overlay shows of the model.
struct McpShown {
  std::vector<McpServerEntry> servers;
  McpPanelState state;
};

// Escape, the close button or a press on the backdrop.
struct McpDismissed {};
// "Refresh": the statuses asked for again.
struct McpRefreshPressed {};
// A server's switch, or its "Sign in" (`connect` then): connecting is what signs it in.
struct McpSwitchPressed {
  std::string server;
  bool connect = false;
};
using McpEvent = std::variant<McpDismissed, McpRefreshPressed, McpSwitchPressed>;

struct McpOverlay {
  using Event = McpEvent;

  // The window's registry, where the controls are reached by the keyboard.
  std::shared_ptr<A11yRegistry> controls;
  // The panel's own handle: the keyboard moves here when the overlay opens.
  ui::FocusHandle focus = ui::FocusHandle::create();
  McpShown shown;

  ui::AnyElement render(ui::Window& window, ui::Context<McpOverlay>& cx);
};

}  // namespace app
