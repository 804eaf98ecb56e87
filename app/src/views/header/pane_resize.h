#pragma once
// The columns beside the transcript and the drag of their edges: which of the sidebar, the rail
// and the side pane the window has room to draw, the handle on each one's edge that starts a
// drag, and the root element's listeners that follow it and end it, saving the layout once.
#include "app/src/settings/saved_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct AppModel;
struct Root;

// The transcript's least width beside the rail: the rail is drawn only where it leaves this.
inline constexpr float kTranscriptWidthBesideRail = 520;
// The transcript's least width beside the side pane and the sidebar: a drag leaves at least this,
// and the pane narrows, then the sidebar gives way, where the window would leave less.
inline constexpr float kTranscriptMinWidth = 380;
// The split view's least width beside the transcript: the columns give way for it as they do for
// the transcript, and the transcript keeps its own least width beside it.
inline constexpr float kSplitViewMinWidth = 200;

// The widths the window draws the three columns at; 0 for one that is off or gave way. In a
// narrow window the rail gives way first (below 520 for the transcript); beside an open pane the
// pane then narrows down to its least width and, where even that would leave the transcript less
// than 380, the sidebar gives way; each comes back once the room is there. A split view shown
// beside the transcript asks its own least width on top of the transcript's. `window_width` none
// or 0: not measured yet, everything fits at its saved width.
struct WindowColumns {
  float sidebar = 0;
  float rail = 0;
  float pane = 0;
};
WindowColumns window_columns(const AppModel& model, bool sidebar_shown,
                             std::optional<float> window_width);
// The columns of the root's window as it is now.
WindowColumns drawn_columns(const Root& root, const ui::Window& window);
// Whether the split view takes a column of its own beside the transcript.
bool split_view_shown(const AppModel& model);

// The width a column takes while its edge is dragged `travel` to the right from where the drag
// began at `start_width`: the sidebar grows with the pointer, the rail and a side pane against
// it. Within the column's limits and, when the window's width is known, no wider than what leaves
// the transcript 380 beside the other columns drawn (520 while the rail is drawn, so that the
// drag never pushes it out), never below the lower limit. `target` is "sidebar", "rail" or a side
// pane's name.
float pane_drag_width(const AppModel& model, bool sidebar_shown, std::string_view target,
                      float start_width, float travel, std::optional<float> window_width);

// The handle on a column's edge ("resize-sidebar", "resize-rail", "resize-{pane}"): 7 wide over
// the edge, holding a 2 px line in the accent colour while hovered or dragged.
ui::AnyElement pane_resize_handle(const Root& root, std::string target, const ViewColors& colors,
                                  ui::Context<Root>& cx);
// The handle's element without its press, for a pane that is a view of its own: its press tells
// the root, which begins the drag.
ui::Div pane_resize_handle_look(const std::string& target, bool dragging, const ViewColors& colors);
// A press on `target`'s handle with the pointer at `x`: the drag begins from the column's width
// as drawn.
void begin_pane_drag(Root& root, std::string target, float x, const ui::Window& window,
                     ui::Context<Root>& cx);

// The root element's listeners that carry a drag on and end it.
ui::Div follow_pane_drag(ui::Div frame, ui::Context<Root>& cx);

}  // namespace app
