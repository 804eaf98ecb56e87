#pragma once
// The session rail: the column at the window's right edge that sums up the active session's
// surroundings (its environment, how full its context is, the MCP connectors, the files it
// changed and created). It keeps no state of its own; each control runs one root command.
#include "app/src/settings/theme.h"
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
struct McpServerEntry;
class RailTranscript;

// Nothing while the rail is hidden.
std::optional<ui::AnyElement> render_rail(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                          const ViewColors& c, const Theme& theme);
ui::AnyElement render_rail_sections(Root& root, ui::Context<Root>& cx, const ViewColors& c);
ui::AnyElement render_rail_context(Root& root, ui::Context<Root>& cx, const ViewColors& c,
                                   const Theme& theme);

// What the rail draws from the active transcript, brought up to date with it.
const RailTranscript& rail_transcript(Root& root);

// The Connectors value: "…" until the list came, then what needs reconnecting or is connected.
struct ConnectorsValue {
  std::string text;
  bool attention = false;
};
ConnectorsValue connectors_value(const std::vector<McpServerEntry>& servers, bool loaded);

}  // namespace app
