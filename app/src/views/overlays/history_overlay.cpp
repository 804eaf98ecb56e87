#include "app/src/views/overlays/history_overlay.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/history_search.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_title.h"
#include "app/src/model/text.h"
#include "app/src/model/time_labels.h"
#include "app/src/model/wall_clock.h"
#include "app/src/settings/theme.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/history_commands.h"
#include "app/src/views/overlays/history_feature.h"
#include "app/src/views/overlays/overlay_frame.h"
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
      .child(
          ui::div().flex_1().min_w(ui::px(0)).overflow_hidden().child(root.history->field->field));
}

// The overlay's own keys: up and down move the highlight over the hits, wrapping; enter opens the
// highlighted one; escape closes. They reach the panel before the search field's own keys.
void on_history_step(Root& root, int step, ui::Context<Root>& cx) {
  move_history_selection(root.model.history, step);
  cx.notify();
}

ui::Div history_keys(ui::Div panel, ui::Context<Root>& cx) {
  return std::move(panel)
      .on_action<history::HistoryUp>(
          cx.listener([](Root& r, const auto&, ui::Window&, ui::Context<Root>& c) {
            on_history_step(r, -1, c);
          }))
      .on_action<history::HistoryDown>(
          cx.listener([](Root& r, const auto&, ui::Window&, ui::Context<Root>& c) {
            on_history_step(r, 1, c);
          }))
      .on_action<history::HistoryConfirm>(
          cx.listener([](Root& r, const auto&, ui::Window&, ui::Context<Root>& c) {
            confirm_history_selection(r, c);
          }))
      .on_action<history::HistoryDismiss>(
          cx.listener([](Root& r, const auto&, ui::Window& w, ui::Context<Root>& c) {
            close_history(r, w, c);
          }));
}

}  // namespace

ui::AnyElement history_item_row(const HistoryHit& hit, std::size_t n, bool highlighted,
                                const HistoryRowLook& look, ui::Context<Root>& cx) {
  const ViewColors& c = look.colors;
  auto open = [id = hit.session_id](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    open_history_session(r, id);
    refresh_state(r);
    cx.notify();
  };
  // Entering a row moves the highlight to it; leaving it changes nothing.
  auto hover = [n](Root& r, const bool& inside, ui::Window&, ui::Context<Root>& cx) {
    if (!inside || r.model.history.selected == n) return;
    r.model.history.selected = n;
    cx.notify();
  };
  // Named as the sidebar names it: an engine-made title reads as its plain name.
  const std::string trimmed(trim_unicode(hit.title));
  const std::string title = trimmed.empty() ? std::string() : display_session_title(trimmed);
  ui::Div text = ui::div()
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_w(ui::px(0))
                     .gap(ui::px(2))
                     .child(ui::div()
                                .truncate()
                                .text_size(c.text_size(12.5f))
                                .font_weight(ui::FontWeight::Medium)
                                .text_color(c.text)
                                .child(ui::text(title.empty() ? "Untitled session" : title)))
                     .when(!hit.snippet.empty() && hit.snippet != hit.title,
                           [&](ui::Div d) {
                             return std::move(d).child(ui::div()
                                                           .truncate()
                                                           .text_size(c.text_size(12))
                                                           .text_color(c.muted_text)
                                                           .child(ui::text(hit.snippet)));
                           })
                     .child(ui::div()
                                .truncate()
                                .font_family(look.code_font)
                                .text_size(c.text_size(10.5f))
                                .text_color(c.faint_text)
                                .child(ui::text(folder_name(hit.directory) + " · " +
                                                relative_time_label(hit.updated, look.now_ms))));
  return ui::div()
      .id("history-item-" + hit.session_id)
      .flex()
      .flex_none()
      .items_start()
      .gap(ui::rems(0.75f))
      .px(ui::px(10))
      .py(ui::px(8))
      .rounded(ui::px(8))
      .border_1()
      .border_color(ui::transparent_black())
      .cursor_pointer()
      .when(
          highlighted,
          [&](ui::Div d) { return std::move(d).bg(c.hover_overlay).border_color(c.border_subtle); })
      .on_click(cx.listener(open))
      .on_hover(cx.listener(hover))
      .child(ui::div()
                 .flex_none()
                 .pt(ui::px(1))
                 .text_size(c.text_size(13))
                 .text_color(c.faint_text)
                 .child(ui::text("↺")))
      .child(std::move(text));
}

namespace {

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

std::optional<ui::AnyElement> render_history_overlay(Root& root, ui::Window& window,
                                                     ui::Context<Root>& cx, const ViewColors& c) {
  const HistoryState& history = root.model.history;
  if (!root.model.overlays[Overlay::History] || !root.history->field) return std::nullopt;
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const HistoryRowLook look{c, std::string(theme.mono_font), now_unix_millis()};
  std::vector<ui::AnyElement> rows;
  for (std::size_t i = 0; i < history.results.size(); ++i)
    rows.push_back(history_item_row(history.results[i], i, i == history.selected, look, cx));
  ui::Div list = ui::div()
                     .id("history-items")
                     .flex()
                     .flex_col()
                     .gap(ui::px(2))
                     .max_h(ui::px(420))
                     .px(ui::px(12))
                     .pb(ui::px(12))
                     .overflow_y_scroll()
                     .children(std::move(rows))
                     .when(history.results.empty(),
                           [&](ui::Div d) { return std::move(d).child(empty_state(history, c)); });
  ui::Div panel =
      history_keys(overlay_panel(root, kLook, close_history, c, cx).key_context("History"), cx)
          .child(search_row(root, c))
          .child(std::move(list));
  return overlay_backdrop(kLook, std::move(panel), close_history, c, cx);
}

}  // namespace app
