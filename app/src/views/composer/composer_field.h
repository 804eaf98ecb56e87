#pragma once
// The composer's text field as the root keeps it: made once per window, kept in step with the
// model's composer text, focused on request, and the one place Enter sends from.
#include "ui/src/div.h"

#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// Focuses the composer and inserts `text` as if typed there; false when there is no composer.
bool insert_into_composer(Root& root, std::string_view text, ui::Window& window,
                          ui::Context<Root>& cx);
// Enter in the composer's field: the root's `send` (or, with suggestions listed, accepting the
// highlighted one). The field's own submit event sends nothing, so one Enter sends once.
ui::Div attach_composer_send(ui::Div frame, ui::Context<Root>& cx);

}  // namespace app
