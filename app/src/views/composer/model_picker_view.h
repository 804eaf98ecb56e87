#pragma once
// The model pill and the model picker it opens: a search field, the models that match it under
// their providers' headers, and "Connect provider…".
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

// The marked model is chosen: the one the arrows (or the ring) marked, else before anything is
// typed the session's own, and once a query is typed its first match. Enter in the search field
// does this; nothing when no model matches.
void choose_marked_model(Root& root, ui::Window& window, ui::Context<Root>& cx);

// None while the session's model is not known.
std::optional<ui::AnyElement> render_model_picker(Root& root, ui::Window& window,
                                                  ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
