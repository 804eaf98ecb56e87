/*
 * Draws the history search panel and turns the input it listens for into HistoryEvents for the
 * window. It holds no search logic: set_view hands it the hits, the highlighted index and the
 * loading flag, and render draws them as they stand. Typing, stepping and opening go out through
 * cx.emit, and their effect shows once a new view is set. The search field is kept apart from the
 * view, since show_field makes or updates it while set_view can only drop it.
 */
#include "app/src/views/overlays/history_overlay.h"

#include "app/src/core/actions.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_title.h"
#include "app/src/model/text.h"
#include "app/src/model/time_labels.h"
#include "app/src/model/wall_clock.h"
#include "app/src/settings/theme.h"
#include "app/src/views/controls.h"
#include "app/src/views/overlays/overlay_focus.h"
#include "app/src/views/overlays/overlay_frame.h"
#include "app/src/widgets/a11y/a11y_registry.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

// The name becomes the panel's element id and the prefix of "history-close" and "history-backdrop"
// in the overlay frame.
const OverlayLook kLook{"history",
                        "Quelvarine history",
                        "Search past sessions by title or message. Open one to continue it here.",
                        620,
                        80,
                        12};

// Shared by the close button and the backdrop. It only reports the dismissal, so the overlay keeps
// its field and view until the window calls set_view with nothing.
void dismiss(HistoryOverlay&, ui::Window&, ui::Context<HistoryOverlay>& cx) {
  cx.emit(HistoryEvent{HistoryDismissed{}});
}

ui::AnyElement search_row(const HistoryField& field, const ViewColors& c) {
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
      .child(ui::div().flex_1().min_w(ui::px(0)).overflow_hidden().child(field.field));
}

// The listener of one of the overlay's keys: it tells the window what the key asks for.
template <class Action>
auto tells(HistoryEvent event) {
  // The event is captured by value and copied on each emit, so one listener can serve repeated
  // presses of its key.
  return [event = std::move(event)](HistoryOverlay&, const Action&, ui::Window&,
                                    ui::Context<HistoryOverlay>& cx) { cx.emit(event); };
}

// The overlay's own keys: up and down move the highlight over the hits, wrapping; enter opens the
// highlighted one; escape closes. They reach the panel before the search field's own keys.
ui::Div history_keys(ui::Div panel, ui::Context<HistoryOverlay>& cx) {
  // Only a direction is sent for up and down; the new index, wrapping included, is worked out by
  // whoever receives the event.
  return std::move(panel)
      .on_action<history::HistoryUp>(cx.listener(tells<history::HistoryUp>(HistoryStepped{-1})))
      .on_action<history::HistoryDown>(cx.listener(tells<history::HistoryDown>(HistoryStepped{1})))
      .on_action<history::HistoryConfirm>(
          cx.listener(tells<history::HistoryConfirm>(HistoryConfirmed{})))
      .on_action<history::HistoryDismiss>(
          cx.listener(tells<history::HistoryDismiss>(HistoryDismissed{})));
}

}  // namespace

ui::AnyElement history_item_row(const HistoryHit& hit, std::size_t n, bool highlighted,
                                const HistoryRowLook& look, ui::Context<HistoryOverlay>& cx) {
  const ViewColors& c = look.colors;
  // The id is copied because the listener outlives this call, while `hit` refers into
  // view.results, which the next set_view replaces.
  auto open = [id = hit.session_id](HistoryOverlay&, const auto&, ui::Window&,
                                    ui::Context<HistoryOverlay>& cx) {
    cx.emit(HistoryEvent{HistoryHitOpened{id}});
  };
  // Entering a row moves the highlight to it; leaving it changes nothing.
  auto hover = [n](HistoryOverlay&, const bool& inside, ui::Window&,
                   ui::Context<HistoryOverlay>& cx) {
    if (inside) cx.emit(HistoryEvent{HistoryHitEntered{n}});
  };
  // Named as the sidebar names it: an engine-made title reads as its plain name.
  const std::string trimmed(trim_unicode(hit.title));
  // A title of blanks alone trims to nothing and skips display_session_title, so the row falls
  // back to "Untitled session".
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
                             // The snippet is compared with the stored title, not the trimmed or
                             // renamed one on show, so a snippet that merely repeats the stored
                             // title adds no second line.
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
  // The border is there even when transparent, so highlighting a row only recolours it and the
  // text does not shift. The id follows the session rather than the index, so it stays with the
  // session when the results change order.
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

// Drawn only when there are no hits; hits still held during a new search stay on show instead of
// "Searching…".
ui::AnyElement empty_state(const HistoryView& history, const ViewColors& c) {
  // Loading is tested first, whatever the query. Once it ends, "abc" gives "Nothing matches that
  // search.", while an empty query or one of spaces alone gives "No past sessions yet."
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

bool HistoryOverlay::show_field(const std::string& query, bool fresh, ui::Window& window,
                                ui::Context<HistoryOverlay>& cx) {
  if (field && !fresh) {
    // Text typed here goes out as an event and comes back as the query. By then the two are
    // normally equal, and the field is left alone.
    if (text_field_text(field->field, cx.app()) != query)
      set_text_field_text(field->field, cx.app(), query);
    return false;
  }
  // The query is put in as the field is made, before the subscription below, so this first text is
  // not reported as typing.
  auto made = new_history_search_field(cx.app(), query);
  // Enter and escape reach the overlay as its own actions; the field reports its text.
  auto events =
      cx.subscribe_in(made, window,
                      [](HistoryOverlay&, const ui::Entity<TextField>&, const TextFieldEvent& e,
                         ui::Window&, ui::Context<HistoryOverlay>& cx) {
                        if (e.kind == TextFieldEvent::Changed)
                          cx.emit(HistoryEvent{HistoryQueryTyped{e.text}});
                      });
  // The subscription is stored beside its field so that it outlasts this call; assigning the pair
  // also drops the previous field and its subscription.
  field = HistoryField{std::move(made), std::move(events)};
  return true;
}

void HistoryOverlay::set_view(std::optional<HistoryView> v) {
  // With the field gone, the next show_field makes a new one even when `fresh` is false.
  if (!v) field.reset();
  // An empty view replaces the old one on closing, so hits from the last search are not drawn at
  // the next opening.
  view = v ? std::move(*v) : HistoryView{};
}

ui::AnyElement HistoryOverlay::render(ui::Window& window, ui::Context<HistoryOverlay>& cx) {
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  // The clock is read once per render so that all rows tell their age against the same moment. The
  // look refers to `c`, which must live until the rows are built.
  const HistoryRowLook look{c, std::string(theme.mono_font), now_unix_millis()};
  std::vector<ui::AnyElement> rows;
  // A `selected` beyond the last hit matches no index and simply highlights nothing.
  for (std::size_t i = 0; i < view.results.size(); ++i)
    rows.push_back(history_item_row(view.results[i], i, i == view.selected, look, cx));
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
                     .when(view.results.empty(),
                           [&](ui::Div d) { return std::move(d).child(empty_state(view, c)); });
  // `controls` is dereferenced here, so it must be set before the first render. Children are added
  // in drawing order: the header from overlay_panel, the search row if there is a field, then the
  // list.
  ui::Div panel = history_keys(overlay_keyboard(overlay_panel(*controls, kLook, dismiss, c, cx),
                                                *controls, Overlay::History, focus),
                               cx)
                      .when(field.has_value(),
                            [&](ui::Div d) { return std::move(d).child(search_row(*field, c)); })
                      .child(std::move(list));
  return overlay_backdrop(kLook, std::move(panel), dismiss, c, cx);
}

}  // namespace app
