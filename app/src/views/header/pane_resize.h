#pragma once
// Dragging the left edge of the side pane (or the rail) changes its width: the handle starts the
// drag, the root element's pointer listeners follow it and end it, and the end saves the layout
// once.
#include "app/src/settings/saved_records.h"
#include "ui/src/div.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct AppModel;
struct Root;

// The width a pane takes while its edge is dragged: its width at the start widened by how far
// the pointer went left, within the pane's limits, no wider than what the window leaves after
// the other open columns and 380 for the transcript (never below the lower limit). "rail" is
// the rail; any other name a side pane.
float pane_drag_width(const AppModel& model, std::string_view pane, float start_width,
                      float moved_left, std::optional<float> window_width);

// Whether the rail is drawn: it is on and, beside an open side pane, still leaves the transcript
// its least width in a window `window_width` wide (none or 0: not known, room is assumed). Else
// it gives way to the side pane until that closes, narrows or the window widens.
bool rail_has_room(const AppModel& model, bool sidebar_shown, std::optional<float> window_width);

// The thin handle on the pane's left edge ("resize-{pane}").
ui::AnyElement pane_resize_handle(const Root& root, std::string pane, ui::Context<Root>& cx);

// The root element's listeners that carry a drag on and end it.
ui::Div follow_pane_drag(ui::Div frame, ui::Context<Root>& cx);

}  // namespace app
