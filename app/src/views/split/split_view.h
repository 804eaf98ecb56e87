#pragma once
// The split view: a second session's conversation beside the active one, read-only, under a
// header that opens that session in the main view and a button that ends the split.
#include "app/src/model/transcript.h"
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

// "✓ Read src/main.rs": the tool's mark ("✓" done, "✕" failed, "…" else), its name and subject.
std::string split_tool_line(const quelvarine::transcript::ToolPart& tool, std::string_view folder);

// None while no second session is shown, or while the subagent pane shows it.
std::optional<ui::AnyElement> render_split_view(Root& root, ui::Window& window,
                                                ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
