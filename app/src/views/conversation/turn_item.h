#pragma once
// The turn item that ends the transcript.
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

// The item after the last message: the cards that wait for the person, then the running
// turn's live row and the queued messages. None when there is nothing to show.
std::optional<ui::AnyElement> render_turn_item(Root& root, ui::Window& window,
                                               ui::Context<Root>& cx, const ViewColors& colors);

}  // namespace app
