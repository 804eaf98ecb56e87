#pragma once
// The card on which the person approves the agent's plan or keeps planning with feedback.
#include "ui/src/element.h"

#include <optional>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The banner and the card while a plan waits; none otherwise.
std::optional<ui::AnyElement> render_plan_card(Root& root, ui::Window& window,
                                               ui::Context<Root>& cx);

}  // namespace app
