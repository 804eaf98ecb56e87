/*
 * Works out how wide the sidebar, the rail and the side pane are drawn, and lets the pointer
 * change those widths. A press on a handle records the target, the pointer's x and the drawn width
 * in the root's view state. Moves then compute a new width from that record and write it into the
 * model's layout, which window_columns reads for the next drawing. The record alone marks a drag
 * as being on: the move and release listeners do nothing without it, and clearing it ends the
 * drag.
 */
#include "app/src/views/header/pane_resize.h"

#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

// The line's accent while its column is dragged, and under the pointer.
constexpr float kDraggedAlpha = 0.6f;
constexpr float kHoveredAlpha = 0.45f;

bool known(std::optional<float> window_width) { return window_width && *window_width > 0; }

// Takes the record and clears it in one step, so a release with no drag on, or a second one after
// the end, saves nothing.
void end_drag(Root& r, ui::Context<Root>& cx) {
  if (!std::exchange(r.view.pane_resize_drag, std::nullopt)) return;
  save_state(r);
  refresh_state(r);
  cx.notify();
}

}  // namespace

WindowColumns window_columns(const AppModel& m, bool sidebar_shown,
                             std::optional<float> window_width) {
  WindowColumns c;
  if (m.panes.right != "none" && !m.panes.right.empty())
    c.pane = pane_width(m.layout, m.panes.right);
  if (sidebar_shown) c.sidebar = m.layout.sidebar.value_or(kDefaultSidebarWidth);
  if (m.panes.rail) c.rail = m.layout.rail.value_or(kDefaultRailWidth);
  if (!known(window_width)) return c;
  const float w = *window_width;
  const float split = split_view_shown(m) ? kSplitViewMinWidth : 0;
  // The pane still counts at its full wanted width here, so the rail goes before the pane narrows.
  // With a sidebar of 250, a rail of 250, no pane and no split view, a window of 1000 leaves 500,
  // under 520, and the rail becomes 0.
  if (w - c.sidebar - c.pane - c.rail < kTranscriptWidthBesideRail + split) c.rail = 0;
  const float centre = kTranscriptMinWidth + split;
  // Without a pane the sidebar stays, however narrow the window.
  if (c.pane <= 0) return c;
  // The pane narrows down to its least width before the sidebar gives way, and takes back what
  // it can of its own width once the sidebar has gone.
  if (w - c.sidebar - c.rail - kPaneWidthLimits.min < centre) c.sidebar = 0;
  // The least width wins over the room left: where even the sidebar's going is not enough, the
  // transcript gets less than `centre`.
  c.pane = std::max(kPaneWidthLimits.min, std::min(c.pane, w - c.sidebar - c.rail - centre));
  return c;
}

bool split_view_shown(const AppModel& m) { return m.split.session_id && !m.split.docked; }

WindowColumns drawn_columns(const Root& root, const ui::Window& window) {
  return window_columns(root.model, root.view.sidebar_shown, window.viewport_size().width.f());
}

float pane_drag_width(const AppModel& m, bool sidebar_shown, std::string_view target,
                      float start_width, float travel, std::optional<float> window_width) {
  const bool sidebar = target == "sidebar", rail = target == "rail";
  const WidthLimits limits = sidebar ? kSidebarWidthLimits
                             : rail  ? kRailWidthLimits
                                     : kPaneWidthLimits;
  float upper = limits.max;
  if (known(window_width)) {
    // Every other column counts as drawn now. Beside a drawn rail the transcript keeps the room
    // the rail needs, so that no drag pushes out a column the person keeps open.
    const WindowColumns c = window_columns(m, sidebar_shown, window_width);
    const float others = sidebar ? c.pane + c.rail : rail ? c.pane + c.sidebar : c.sidebar + c.rail;
    const float transcript = (c.rail > 0 ? kTranscriptWidthBesideRail : kTranscriptMinWidth) +
                             (split_view_shown(m) ? kSplitViewMinWidth : 0);
    // The inner max keeps `upper` from falling below `limits.min`, which std::clamp requires. A
    // drawn rail beside a sidebar of 250 in a window of 1200, with no pane or split view, can
    // reach 1200 - 250 - 520 = 430, or `limits.max` if that is less.
    upper = std::min(upper, std::max(limits.min, *window_width - others - transcript));
  }
  // The rail and the panes are dragged by their left edge, so a travel of -30 widens them by 30.
  return std::clamp(start_width + (sidebar ? travel : -travel), limits.min, upper);
}

void begin_pane_drag(Root& root, std::string target, float x, const ui::Window& window,
                     ui::Context<Root>& cx) {
  const WindowColumns drawn = drawn_columns(root, window);
  // A pane drawn narrower than its saved width is dragged from where the person sees its edge.
  const float width = target == "sidebar" ? drawn.sidebar
                      : target == "rail"  ? drawn.rail
                                          : drawn.pane;
  root.view.pane_resize_drag = RootViewState::PaneResizeDrag{std::move(target), x, width};
  cx.notify();
}

ui::Div pane_resize_handle_look(const std::string& target, bool dragging, const ViewColors& c) {
  const bool sidebar = target == "sidebar";
  const std::string id = "resize-" + target;
  return ui::div()
      .id(id)
      .group(id)
      .absolute()
      .top(ui::px(0))
      .bottom(ui::px(0))
      .when(sidebar, [](ui::Div d) { return std::move(d).right(ui::px(-4)); })
      .when(!sidebar, [](ui::Div d) { return std::move(d).left(ui::px(-4)); })
      .w(ui::px(7))
      .flex()
      .flex_row()
      .justify_center()
      .cursor(ui::CursorStyle::ResizeColumn)
      .child(ui::div()
                 .id(id + "-line")
                 .w(ui::px(2))
                 .h_full()
                 .when(dragging,
                       [&](ui::Div d) { return std::move(d).bg(c.accent.opacity(kDraggedAlpha)); })
                 .when(!dragging, [&](ui::Div d) {
                   // The hover is the group's, so the line lights up over the whole handle, not
                   // just over its own 2 px.
                   return std::move(d).group_hover(
                       id, [a = c.accent](auto s) { return s.bg(a.opacity(kHoveredAlpha)); });
                 }));
}

ui::AnyElement pane_resize_handle(const Root& root, std::string target, const ViewColors& c,
                                  ui::Context<Root>& cx) {
  const bool dragging = root.view.pane_resize_drag && root.view.pane_resize_drag->pane == target;
  auto start = [target](Root& r, const ui::MouseDownEvent& e, ui::Window& window,
                        ui::Context<Root>& cx) {
    cx.stop_propagation();
    begin_pane_drag(r, target, e.position.x.f(), window, cx);
  };
  return pane_resize_handle_look(target, dragging, c)
      .on_mouse_down(ui::MouseButton::Left, cx.listener(start));
}

ui::Div follow_pane_drag(ui::Div frame, ui::Context<Root>& cx) {
  auto move = [](Root& r, const ui::MouseMoveEvent& e, ui::Window& window, ui::Context<Root>& cx) {
    if (!r.view.pane_resize_drag) return;
    // The button went up where the window did not see it: the drag ends as at a release.
    if (!e.dragging()) return end_drag(r, cx);
    // Travel is measured from the drag's start, not from the last move, so a pointer that
    // overshoots a limit and returns meets the edge again.
    const auto& drag = *r.view.pane_resize_drag;
    const float width =
        pane_drag_width(r.model, r.view.sidebar_shown, drag.pane, drag.start_width,
                        e.position.x.f() - drag.start_x, window.viewport_size().width.f());
    if (drag.pane == "sidebar")
      r.model.layout.sidebar = width;
    else if (drag.pane == "rail")
      r.model.layout.rail = width;
    else
      r.model.layout.panes[drag.pane] = width;
    cx.notify();
  };
  auto release = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) { end_drag(r, cx); };
  // The release is taken in the capture phase, so a child that handles it cannot keep the drag
  // going.
  return std::move(frame)
      .on_mouse_move(cx.listener(move))
      .capture_any_mouse_up(cx.listener(release));
}

}  // namespace app
