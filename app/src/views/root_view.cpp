#include "app/src/views/root_view.h"

#include "app/src/core/frame_timing.h"
#include "app/src/core/picture_messages.h"
#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/settings/theme.h"
#include "app/src/views/a11y_frame.h"
#include "app/src/views/accessible.h"
#include "app/src/views/banners/engine_banner.h"
#include "app/src/views/banners/notice_toast.h"
#include "app/src/views/banners/rewind_bar.h"
#include "app/src/views/banners/session_banner.h"
#include "app/src/views/cards/cards.h"
#include "app/src/views/composer/composer.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/transcript.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/overlays/overlays.h"
#include "app/src/views/palette/palette_commands.h"
#include "app/src/views/root_actions.h"
#include "app/src/views/sidebar/session_title.h"
#include "app/src/views/sidebar/sidebar.h"
#include "app/src/views/view_colors.h"
#include "app/src/widgets/selectable_text/selection_registry.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

ui::AnyElement render_toolbar(Root& root, ui::Window& window, ui::Context<Root>& cx,
                              const ViewColors& c) {
  std::vector<ui::AnyElement> children;
  if (!root.view.sidebar_shown) {
    auto expand = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
      r.view.sidebar_shown = true;
      cx.notify();
    };
    children.push_back(accessible_control(icon_button("expand-sidebar", Icon::PanelLeft, c), root,
                                          cx, c, {"expand-sidebar", "Show sidebar", 400}, expand));
  }
  children.push_back(ui::div()
                         .id("session-title")
                         .flex_1()
                         .min_w(ui::px(0))
                         .overflow_hidden()
                         .whitespace_nowrap()
                         .font_weight(ui::FontWeight::Semibold)
                         .text_size(c.text_size(14))
                         .child(ui::text(active_session_title(root.model))));
  if (auto badge = render_needs_you_badge(root, window, cx)) children.push_back(std::move(*badge));
  if (root.model.server.status != ServerStatus::Ready) {
    const bool failed = root.model.server.status == ServerStatus::Error;
    children.push_back(ui::div()
                           .id("engine-status")
                           .flex_shrink_0()
                           .text_size(c.text_size(13))
                           .text_color(failed ? c.danger : c.muted_text)
                           .child(ui::text(engine_status_text(root.model))));
  }
  return ui::div()
      .id("toolbar")
      .flex()
      .items_center()
      .gap(ui::px(8))
      .h(ui::px(44))
      .px(ui::px(14))
      .flex_shrink_0()
      .border_b_1()
      .border_color(c.border_subtle)
      .children(std::move(children));
}

// While the sidebar's edge is held, its width follows the pointer; letting go ends the drag.
ui::Div follow_sidebar_drag(ui::Div frame, ui::Context<Root>& cx) {
  auto move = [](Root& r, const ui::MouseMoveEvent& e, ui::Window& window, ui::Context<Root>& cx) {
    if (!r.view.sidebar_dragging) return;
    if (!e.dragging()) {
      // The button went up outside the window: the drag ends there, and saves once.
      r.view.sidebar_dragging = false;
      save_state(r);
      cx.notify();
      return;
    }
    r.model.layout.sidebar = sidebar_drag_width(e.position.x.f(), window.viewport_size().width.f());
    cx.notify();
  };
  auto release = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    if (!r.view.sidebar_dragging) return;
    r.view.sidebar_dragging = false;
    save_state(r);
    refresh_state(r);
    cx.notify();
  };
  return std::move(frame)
      .on_mouse_move(cx.listener(move))
      .capture_any_mouse_up(cx.listener(release));
}

}  // namespace

std::string engine_status_text(const AppModel& model) {
  switch (model.server.status) {
    case ServerStatus::Starting: return "Starting quelvarine…";
    case ServerStatus::Ready: return "Connected";
    case ServerStatus::Error: break;
  }
  return "Server error: " + model.server.error.value_or("");
}

std::string active_session_title(const AppModel& model) {
  if (model.active_session_id) {
    auto it = std::find_if(model.sessions.begin(), model.sessions.end(),
                           [&](const SessionEntry& s) { return s.id == *model.active_session_id; });
    if (it != model.sessions.end()) return display_session_title(it->title);
  }
  return "New session";
}

ui::AnyElement render_root(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  begin_frame_timing(root);
  begin_selection_frame(window);
  prune_pictures_for_frame(root, cx);
  begin_root_a11y_frame(root, window);
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  ui::Div frame = ui::div()
                      .id("root")
                      .key_context("Root")
                      .size_full()
                      .flex()
                      .flex_row()
                      .bg(c.background)
                      .font_family(std::string(theme.ui_font))
                      .text_size(ui::px(theme.font_size))
                      .text_color(c.text);
  frame = follow_sidebar_drag(std::move(frame), cx);
  std::move(frame).child(root_selection_listeners(cx.weak_entity()));
  frame = root_listeners(std::move(frame), root, cx);
  frame = root_a11y_hooks(std::move(frame), root, cx);
  if (std::exchange(root.view.composer.root_focus_requested, false))
    root.view.composer.root_focus.focus(window);
  apply_palette_requests(root, window, cx);
  if (root.view.sidebar_shown) std::move(frame).child(render_sidebar(root, window, cx, c));
  std::move(frame).child(ui::div()
                             .id("main")
                             .flex()
                             .flex_col()
                             .flex_1()
                             .min_w(ui::px(0))
                             .h_full()
                             .child(render_toolbar(root, window, cx, c))
                             .child(render_transcript_frame(root, window, cx, c))
                             .child(render_rewind_bar(root, cx, c))
                             .child(render_engine_banner(root, c))
                             .child(render_session_banner(root, cx, c))
                             .child(render_notice(root, cx, c))
                             .child(render_composer(root, window, cx, c)));
  return std::move(frame)
      .children(render_overlays(root, window, cx, c))
      .child(frame_timing_probe(root, {c.background, c.border_subtle, c.muted_text}));
}

}  // namespace app
