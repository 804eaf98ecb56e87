#pragma once
// The notice toast: the transient notice floating, centred, just above the composer.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

namespace ui {
template <class T>
class Context;
}

namespace app {

struct Root;

// Shows first a notice queued where no window context was at hand (the cards' replies), then
// draws the toast while a notice is present; an empty element otherwise.
ui::AnyElement render_notice(Root& root, ui::Context<Root>& cx, const ViewColors& c);

}  // namespace app
