/*
 * Runs the sidebar's session search from the Search row to the opened session. An engaged
 * root.view.session_search means the search is open, while the model holds the filter that the
 * list follows. Typing raises a Changed event, which runs SetSessionSearch, and that command
 * writes the query to both. Escape and opening a session both end the search through
 * close_session_search, after which the state is refreshed and the window redrawn.
 */
#include "app/src/views/sidebar/sidebar_search.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/session_search.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/sidebar/search_card.h"
#include "app/src/views/sidebar/sidebar.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/ui.h"

namespace app {

namespace {

void close_search(Root& r, ui::Context<Root>& cx) {
  close_session_search(r);
  refresh_state(r);
  cx.notify();
}

}  // namespace

// Without an id this only closes the search and returns the keyboard. The command's result is
// dropped, so an id that no longer names a session still ends with the search closed and the focus
// moved.
void open_session_from_list(Root& r, std::optional<std::string> session_id, ui::Window& window,
                            ui::Context<Root>& cx) {
  close_session_search(r);
  if (session_id)
    (void)dispatch_command(r, command::OpenSession{std::move(*session_id)}, window, cx);
  if (window.focused() != r.view.composer.root_focus) r.view.composer.root_focus.focus(window);
  refresh_state(r);
  cx.notify();
}

namespace {

// The field the query is typed into; every edit filters the list, escape closes the search.
void open_search(Root& r, ui::Window& window, ui::Context<Root>& cx) {
  // An open search keeps its query, so pressing Search again only brings the keyboard back to the
  // field. A new one starts from the filter the model already has.
  if (!r.view.session_search) r.view.session_search = r.model.sidebar.search;
  if (!r.view.session_search_field) {
    auto field = new_session_search_field(cx.app(), *r.view.session_search);
    // The subscription is stored beside the field so that its events keep arriving while the field
    // lives.
    r.view.session_search_events = cx.subscribe_in(
        field, window,
        [](Root& r, const auto&, const TextFieldEvent& e, ui::Window& w, ui::Context<Root>& cx) {
          if (e.kind == TextFieldEvent::Cancelled) return close_search(r, cx);
          // Enter opens the marked row (the first session the search lists unless the arrows
          // moved), and the search closes.
          if (e.kind == TextFieldEvent::Submitted) return open_marked_search_row(r, w, cx);
          if (e.kind == TextFieldEvent::Changed) {
            // The edit can drop the marked row from the list, so the mark is cleared and Enter
            // goes back to the first hit.
            r.view.session_search_mark.reset();
            run_root_command(r, command::SetSessionSearch{e.text}, w, cx);
          }
        });
    r.view.session_search_field = std::move(field);
  }
  focus_text_field(*r.view.session_search_field, window);
  cx.notify();
}

}  // namespace

ui::AnyElement render_search_row(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  auto open = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    open_search(r, window, cx);
  };
  // Tests that a query exists, not that it has text: an open search with an empty field still
  // marks the row.
  const bool searching = root.view.session_search.has_value();
  ui::Div row =
      accessible_control(
          sidebar_nav_row("search", "Search", icon(Icon::Search, 16, c.sidebar.text_muted), c),
          root, cx, c, {"sidebar-search", "Search sessions", 103}, open)
          .when(searching, [&](ui::Div d) { return std::move(d).bg(c.sidebar.selected); });
  // While searching, the query and its hits are in the card over the window.
  return row;
}

void open_session_search(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  open_search(root, window, cx);
}

json::Value run_command(CommandFrame& f, command::SetSessionSearch& c) {
  Root& root = f.root;
  // Copied to the view first, because the next step moves the query away. With the search closed
  // only the model's filter changes, and the command does not open the search.
  if (root.view.session_search) root.view.session_search = c.query;
  set_sidebar_search(root.model, std::move(c.query));
  return ok_result();
}

}  // namespace app
