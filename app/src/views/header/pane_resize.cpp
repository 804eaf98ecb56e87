#include "app/src/views/header/pane_resize.h"

#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/views/sidebar/sidebar.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

constexpr float kRailWidth = 320;

float pane_width_now(const AppModel& m, std::string_view pane) {
  return pane == "rail" ? m.layout.rail.value_or(kRailWidth) : pane_width(m.layout, pane);
}

void end_drag(Root& r, ui::Context<Root>& cx) {
  if (!std::exchange(r.view.pane_resize_drag, std::nullopt)) return;
  save_state(r);
  refresh_state(r);
  cx.notify();
}

}  // namespace

float pane_drag_width(const AppModel& m, std::string_view pane, float start_width, float moved_left,
                      std::optional<float> window_width) {
  const bool rail = pane == "rail";
  const WidthLimits limits = rail ? kRailWidthLimits : kPaneWidthLimits;
  float upper = limits.max;
  if (window_width && *window_width > 0) {
    const float sidebar = m.layout.sidebar.value_or(kSidebarWidth);
    // A rail that already gave way to the side pane takes no room from it.
    const float rail_width =
        rail || rail_has_room(m, true, window_width) ? m.layout.rail.value_or(kRailWidth) : 0;
    const float side = m.panes.right != "none" ? pane_width(m.layout, m.panes.right) : 0;
    const float others = sidebar + (rail ? side : rail_width);
    upper = std::max(limits.min, std::min(upper, *window_width - others - kTranscriptMinWidth));
  }
  return std::clamp(start_width + moved_left, limits.min, upper);
}

bool rail_has_room(const AppModel& m, bool sidebar_shown, std::optional<float> window_width) {
  if (!m.panes.rail) return false;
  if (m.panes.right == "none" || m.panes.right.empty() || !window_width || *window_width <= 0)
    return true;
  const float sidebar = sidebar_shown ? m.layout.sidebar.value_or(kSidebarWidth) : 0;
  const float left = *window_width - sidebar - pane_width(m.layout, m.panes.right) -
                     m.layout.rail.value_or(kRailWidth);
  return left >= kTranscriptMinWidth;
}

ui::AnyElement pane_resize_handle(const Root& root, std::string pane, ui::Context<Root>& cx) {
  const bool dragging = root.view.pane_resize_drag && root.view.pane_resize_drag->pane == pane;
  auto start = [pane](Root& r, const ui::MouseDownEvent& e, ui::Window&, ui::Context<Root>& cx) {
    cx.stop_propagation();
    r.view.pane_resize_drag =
        RootViewState::PaneResizeDrag{pane, e.position.x.f(), pane_width_now(r.model, pane)};
    cx.notify();
  };
  return ui::div()
      .id("resize-" + pane)
      .absolute()
      .top(ui::px(0))
      .bottom(ui::px(0))
      .left(ui::px(-3))
      .w(ui::px(6))
      .cursor(ui::CursorStyle::ResizeLeftRight)
      .when(dragging,
            [](ui::Div d) {
              return std::move(d).bg(ui::Rgba{0.5f, 0.5f, 0.5f, 0.35f});
            })
      .on_mouse_down(ui::MouseButton::Left, cx.listener(start));
}

ui::Div follow_pane_drag(ui::Div frame, ui::Context<Root>& cx) {
  auto move = [](Root& r, const ui::MouseMoveEvent& e, ui::Window& window, ui::Context<Root>& cx) {
    if (!r.view.pane_resize_drag) return;
    // The button went up where the window did not see it: the drag ends as at a release.
    if (!e.dragging()) return end_drag(r, cx);
    const auto& drag = *r.view.pane_resize_drag;
    const float width =
        pane_drag_width(r.model, drag.pane, drag.start_width, drag.start_x - e.position.x.f(),
                        window.viewport_size().width.f());
    if (drag.pane == "rail")
      r.model.layout.rail = width;
    else
      r.model.layout.panes[drag.pane] = width;
    cx.notify();
  };
  auto release = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) { end_drag(r, cx); };
  return std::move(frame)
      .on_mouse_move(cx.listener(move))
      .capture_any_mouse_up(cx.listener(release));
}

}  // namespace app
