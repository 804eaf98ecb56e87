/*
 * Draws the bar above the conversation: the title on the left, with a button for the sidebar while
 * that is not drawn, and on the right the badge, the engine's status, the chapters toggle and the
 * pane toggles. What shows is worked out from root at each draw and nothing is kept here. Presses
 * go through plain functions that change root, and the next draw picks the change up. The pane
 * toggles come from one table, kToggles.
 */
#include "app/src/views/header/conversation_header.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/model/running_state.h"
#include "app/src/model/session_title.h"
#include "app/src/views/accessible.h"
#include "app/src/views/cards/cards.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/header/chapter_list.h"
#include "app/src/views/header/header_commands.h"
#include "app/src/views/header/pane_resize.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

// The width the title starts from before the bar's free room is shared out.
constexpr float kTitleShare = 160;

using Press = void (*)(Root&, ui::Window&, ui::Context<Root>&);

// The toggles beside the chapters toggle, in the bar's order: each an accessible button.
struct HeaderToggle {
  std::string_view id;
  // Shown under the pointer, while label is what the accessible control is called.
  std::string_view tooltip;
  Icon icon;
  std::string_view label;
  // Asked at each draw, so the button follows a pane that was opened or closed by other means too.
  // A plain function pointer carries no captures, so the pane's name comes in through a template
  // argument.
  bool (*active)(const Root&);
  Press press;
};

// panes.right holds one name, so at most one of the four pane toggles is filled at a time.
template <const char* Pane>
bool pane_shown(const Root& r) {
  return r.model.panes.right == Pane;
}
template <const char* Pane>
void toggle_pane(Root& r, ui::Window& w, ui::Context<Root>& cx) {
  toggle_side_pane(r, Pane, w, cx);
}

// Named arrays, because a template argument of type const char* cannot be a string literal.
constexpr char kTerminal[] = "terminal";
constexpr char kDiff[] = "diff";
constexpr char kBrowser[] = "browser";
constexpr char kTasks[] = "tasks";

// The rows are drawn in this order, and a new row is all a further toggle needs. The rail has its
// own flag instead of a name in panes.right, so it can show beside any of the panes.
const HeaderToggle kToggles[] = {
    {"rail-toggle", "Session rail", Icon::PanelRight, "Show or hide the session rail",
     [](const Root& r) { return r.model.panes.rail; }, toggle_rail},
    {"terminal-toggle", "Terminal", Icon::Terminal, "Show or hide terminal", pane_shown<kTerminal>,
     toggle_pane<kTerminal>},
    {"diff-toggle", "Changes", Icon::FileDiff, "Show or hide changes", pane_shown<kDiff>,
     toggle_pane<kDiff>},
    {"browser-toggle", "Browser", Icon::Globe, "Show or hide the browser", pane_shown<kBrowser>,
     toggle_pane<kBrowser>},
    {"tasks-toggle", "Background tasks", Icon::ListChecks, "Show or hide background tasks",
     pane_shown<kTasks>, toggle_pane<kTasks>},
};

// The bar's toggle, filled while what it toggles shows.
ui::Div toolbar_button(std::string_view id, Icon which, bool active, const ViewColors& c) {
  return icon_button(std::string(id), {.size = 30,
                                       .hover = c.hover_overlay,
                                       .icon = which,
                                       .icon_size = 17,
                                       .tint = active ? c.text : c.muted_text})
      .when(active, [&](ui::Div d) { return std::move(d).bg(c.hover_overlay); });
}

// A control the keyboard reaches, pressed alike by a click and by Enter or Space.
ui::Div accessible(ui::Div d, Root& root, const ControlInfo& info, Press press, const ViewColors& c,
                   ui::Context<Root>& cx) {
  // A click and a key press bring different event types. The generic parameter accepts both and
  // drops them, so one Press serves either.
  return accessible_control(
      std::move(d), root, cx, c, info,
      [press](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) { press(r, w, x); });
}

ui::AnyElement chapters_toggle(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  const bool open = root.view.chapter_list_open;
  // The chapter list places itself absolutely from the corner of this relative box, and its offset
  // of 30 matches the button's size. Without relative it would be placed from some outer element.
  return ui::div()
      .relative()
      .child(accessible(with_tooltip(toolbar_button("chapters-toggle", Icon::ListOrdered, open, c),
                                     "Chapters", c),
                        root, {"chapters-toggle", "Chapters", 400}, on_toggle_chapters, c, cx))
      .when(open, [&](ui::Div d) { return std::move(d).child(render_chapter_list(root, c, cx)); });
}

}  // namespace

std::string engine_status_text(const AppModel& model) {
  // Error leaves the switch for the return below, which also ends the function for the compiler.
  // The bar hides the status while Ready, so "Connected" is not seen there.
  switch (model.server.status) {
    case ServerStatus::Starting: return "Starting quelvarine…";
    case ServerStatus::Ready: return "Connected";
    case ServerStatus::Error: break;
  }
  return "Server error: " + model.server.error.value_or("");
}

// The fallback serves two cases: no active session, and an active id that the session list does
// not contain.
std::string active_session_title(const AppModel& model) {
  if (model.active_session_id) {
    auto it = std::find_if(model.sessions.begin(), model.sessions.end(),
                           [&](const SessionEntry& s) { return s.id == *model.active_session_id; });
    if (it != model.sessions.end()) return display_session_title(it->title);
  }
  return "New session";
}

// A session that is running but has no output yet does not count as empty, so its title is already
// drawn in the full text colour.
bool active_session_empty(const AppModel& model) {
  return model.transcript.empty() && !running_active_session(model);
}

ui::AnyElement render_conversation_header(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                          const ViewColors& c) {
  const bool empty = active_session_empty(root.model);
  const std::string title = active_session_title(root.model);
  // Asks what is really drawn, not whether the sidebar is wanted: in a window too narrow for it
  // the button still has to appear.
  const bool sidebar_drawn = drawn_columns(root, window).sidebar > 0;
  const bool status_shown = root.model.server.status != ServerStatus::Ready;
  // The title starts from a share of its own, so that where the bar is short the engine's status
  // gives way beside it rather than leave the title a lone "…".
  ui::Div left =
      ui::div()
          .flex()
          .flex_1()
          .flex_basis(ui::px(kTitleShare))
          .min_w(ui::px(0))
          .items_center()
          .gap(ui::rems(0.5f))
          .when(!sidebar_drawn,
                [&](ui::Div d) {
                  return std::move(d).child(accessible(
                      icon_button("expand-sidebar", {.size = 26,
                                                     .radius = 6,
                                                     .hover = c.hover_overlay,
                                                     .icon = Icon::PanelLeft,
                                                     .tint = c.muted_text}),
                      root, {"expand-sidebar", "Show sidebar", 400}, show_sidebar, c, cx));
                })
          .child(accessible_region(ui::div()
                                       .id("session-title")
                                       .min_w(ui::px(0))
                                       .px(ui::px(8))
                                       .truncate()
                                       .text_size(c.text_size(14))
                                       .text_color(empty ? c.muted_text : c.text)
                                       .child(ui::text(title)),
                                   root, {"session-title", title, 400, "heading"}));

  const bool failed = root.model.server.status == ServerStatus::Error;
  // The group may shrink just while the status is shown, because the status is the part that can
  // be cut. Otherwise it keeps its width and the title gives way instead.
  ui::Div right =
      ui::div()
          .flex()
          .flex_grow(0)
          .flex_shrink(status_shown ? 1 : 0)
          .min_w(ui::px(0))
          .items_center()
          .gap(ui::px(4))
          .when_some(render_needs_you_badge(root, window, cx), add_child)
          .when(status_shown,
                [&](ui::Div d) {
                  return std::move(d).child(ui::div()
                                                .id("engine-status")
                                                .min_w(ui::px(0))
                                                .max_w(ui::px(320))
                                                .truncate()
                                                .mr(ui::px(4))
                                                .text_size(c.text_size(11.5f))
                                                .text_color(failed ? c.danger : c.muted_text)
                                                .child(ui::text(engine_status_text(root.model))));
                })
          // Opened by its key over a single chapter, the list still shows, under its toggle.
          .when(root.model.chapters.size() > 1 ||
                    (root.view.chapter_list_open && !root.model.chapters.empty()),
                [&](ui::Div d) { return std::move(d).child(chapters_toggle(root, c, cx)); });
  // Added last, so the toggles stay at the bar's right edge while the badge, the status and the
  // chapters toggle come and go on their left.
  for (const HeaderToggle& t : kToggles)
    std::move(right).child(accessible(
        with_tooltip(toolbar_button(t.id, t.icon, t.active(root), c), std::string(t.tooltip), c),
        root, {std::string(t.id), std::string(t.label), 400}, t.press, c, cx));

  // An empty session's border takes the background's colour instead of being removed, so the
  // content does not move by a pixel when the first message arrives. Otherwise the line is drawn
  // at 0.8 of the border's alpha: 0.5 would become 0.4.
  return ui::div()
      .id("toolbar")
      .flex()
      .flex_none()
      .items_center()
      .justify_between()
      .h(ui::px(44))
      .px(ui::px(8))
      .border_b_1()
      .border_color(empty ? c.background : c.border.with_alpha(c.border.a * 0.8f))
      .child(std::move(left))
      .child(std::move(right));
}

}  // namespace app
