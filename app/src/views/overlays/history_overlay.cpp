#include "app/src/views/overlays/history_overlay.h"

#include "app/src/core/root.h"
#include "app/src/core/root_command.h"
#include "app/src/model/display.h"
#include "app/src/model/history_search.h"
#include "app/src/model/text.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/history_commands.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/views/sidebar/session_title.h"
#include "app/src/widgets/text_field/text_field_actions.h"
#include "ui/src/ui.h"

namespace app {

namespace {

const OverlayLook kLook{"history",
                        "Quelvarine history",
                        "Search past sessions by title or message. Open one to continue it here.",
                        620,
                        80,
                        12};

void close_history(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  run_root_command(root, command::CloseHistory{}, window, cx);
}

ui::AnyElement search_row(const Root& root, const ViewColors& c) {
  const HistoryState& history = root.model.history;
  const bool empty = history.query.empty();
  const auto& held = root.sessions.history_field;
  return ui::div()
      .flex()
      .flex_none()
      .items_center()
      .gap(ui::rems(0.5f))
      .mx(ui::px(20))
      .mb(ui::px(12))
      .h(ui::px(32))
      .px(ui::px(10))
      .rounded(ui::px(8))
      .border_1()
      .border_color(c.border_subtle)
      .text_size(c.text_size(13))
      .child(icon(Icon::Search, 14, c.muted_text))
      .child(ui::div()
                 .flex_1()
                 .min_w(ui::px(0))
                 .overflow_hidden()
                 .when(held.has_value(), [&](ui::Div d) { return std::move(d).child(held->field); })
                 .when(!held, [&](ui::Div d) {
                   return std::move(d)
                       .id("history-search")
                       .whitespace_nowrap()
                       .text_color(empty ? c.faint_text : c.text)
                       .child(ui::text(empty ? "Search titles and messages" : history.query));
                 }));
}

// Up and down move the highlight over the hits, taken before the search field would move its
// caret.
template <class Key>
auto move_highlight(int step) {
  return [step](Root& r, const Key&, ui::Window&, ui::Context<Root>& cx) {
    cx.stop_propagation();
    move_history_selection(r.model.history, step);
    cx.notify();
  };
}

ui::AnyElement history_item_row(const HistoryHit& hit, bool selected, const ViewColors& c,
                                ui::Context<Root>& cx) {
  auto open = [id = hit.session_id](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    open_history_session(r, id);
    refresh_state(r);
    cx.notify();
  };
  ui::Div title_line = ui::div()
                           .flex()
                           .items_center()
                           .gap(ui::px(10))
                           .child(ui::div()
                                      .flex_1()
                                      .min_w(ui::px(0))
                                      .overflow_hidden()
                                      .whitespace_nowrap()
                                      .text_size(c.text_size(14))
                                      .text_color(c.text)
                                      .child(ui::text(display_session_title(hit.title))))
                           .child(ui::div()
                                      .flex_none()
                                      .text_size(c.text_size(12))
                                      .text_color(c.faint_text)
                                      .child(ui::text(folder_name(hit.directory))));
  return ui::div()
      .id("history-hit-" + hit.session_id)
      .flex()
      .flex_col()
      .gap(ui::px(2))
      .px(ui::px(12))
      .py(ui::px(8))
      .rounded(ui::px(8))
      .cursor_pointer()
      .hover([&](auto s) { return s.bg(c.hover_overlay); })
      .on_click(cx.listener(open))
      .when(selected, [&](ui::Div d) { return std::move(d).bg(c.sidebar.selected); })
      .child(std::move(title_line))
      .when(!hit.snippet.empty() && hit.snippet != hit.title, [&](ui::Div d) {
        return std::move(d).child(ui::div()
                                      .text_size(c.text_size(12.5f))
                                      .text_color(c.muted_text)
                                      .overflow_hidden()
                                      .whitespace_nowrap()
                                      .child(ui::text(hit.snippet)));
      });
}

ui::AnyElement empty_state(const HistoryState& history, const ViewColors& c) {
  const char* line = history.loading                        ? "Searching…"
                     : !trim_unicode(history.query).empty() ? "Nothing matches that search."
                                                            : "No past sessions yet.";
  return ui::div()
      .id("history-empty")
      .flex()
      .flex_col()
      .items_center()
      .gap(ui::rems(0.5f))
      .py(ui::px(32))
      .text_size(c.text_size(12.5f))
      .text_color(c.muted_text)
      .child(ui::text("↺"))
      .child(ui::text(line));
}

}  // namespace

std::optional<ui::AnyElement> render_history_overlay(Root& root, ui::Window&, ui::Context<Root>& cx,
                                                     const ViewColors& c) {
  const HistoryState& history = root.model.history;
  if (!history.open) return std::nullopt;
  std::vector<ui::AnyElement> rows;
  for (std::size_t i = 0; i < history.results.size(); ++i)
    rows.push_back(history_item_row(history.results[i], i == history.selected, c, cx));
  ui::Div list = ui::div()
                     .id("history-items")
                     .flex()
                     .flex_col()
                     .max_h(ui::px(420))
                     .px(ui::px(12))
                     .pb(ui::px(12))
                     .overflow_y_scroll()
                     .children(std::move(rows))
                     .when(history.results.empty(),
                           [&](ui::Div d) { return std::move(d).child(empty_state(history, c)); });
  ui::Div panel =
      overlay_panel(kLook, close_history, c, cx)
          .key_context("History")
          .capture_action<text_field::Up>(cx.listener(move_highlight<text_field::Up>(-1)))
          .capture_action<text_field::Down>(cx.listener(move_highlight<text_field::Down>(+1)))
          .child(search_row(root, c))
          .child(std::move(list));
  return overlay_backdrop(kLook, std::move(panel), close_history, cx);
}

}  // namespace app
