#pragma once
// The agent pill and the agent picker it opens: the engine's agents, one highlighted, moved
// with the arrow keys and chosen with Enter or a click.
#include "app/src/views/view_colors.h"
#include "ui/src/action.h"
#include "ui/src/element.h"
#include "ui/src/keymap.h"

#include <optional>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

UI_ACTION(agent_picker, AgentUp);
UI_ACTION(agent_picker, AgentDown);
UI_ACTION(agent_picker, AgentConfirm);
UI_ACTION(agent_picker, AgentDismiss);

// "up", "down", "enter" and "escape" in the picker.
std::vector<ui::KeyBinding> agent_picker_key_bindings();

// None without agents or without an active session.
std::optional<ui::AnyElement> render_agent_pill(Root& root, ui::Window& window,
                                                ui::Context<Root>& cx, const ViewColors& c);

// The highlight moves by `step` rows, wrapping at both ends; nothing without agents.
void move_agent_highlight(Root& root, int step);

}  // namespace app
