#pragma once
// The cards that wait for the person: permission, question and plan.
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The cards of the active session that wait for the person, in the order they are answered.
std::vector<ui::AnyElement> render_waiting_cards(Root& root, ui::Window& window,
                                                 ui::Context<Root>& cx, const ViewColors& colors);

// The "Needs you" badge for the header beside the session's title, while the active session
// waits on a permission, a question or a plan; none otherwise.
std::optional<ui::AnyElement> render_needs_you_badge(const Root& root, ui::Window& window,
                                                     ui::Context<Root>& cx);

}  // namespace app
