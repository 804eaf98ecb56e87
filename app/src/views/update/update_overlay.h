#pragma once
// The updates overlay's body inside the shared frame: the running version with the status line,
// the main button and "Check for updates", and the release notes.
#include "app/src/model/update_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

ui::AnyElement updates_items(Root& root, const ViewColors& c, ui::Context<Root>& cx);
// The status line's colour for the status.
ui::Rgba update_status_colour(UpdateState state, const ViewColors& c);

}  // namespace app
