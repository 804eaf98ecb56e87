/*
 * Closes the search card by dropping its query, event subscription, field and mark together, then
 * asks for root focus and a redraw; a second call changes nothing.
 */
#include "app/src/core/session_search.h"

#include "app/src/core/root.h"
#include "app/src/model/session_bookkeeping.h"

namespace app {

void close_session_search(Root& root) {
  RootViewState& view = root.view;
  if (!view.session_search && !view.session_search_field) return;
  view.session_search.reset();
  view.session_search_events.reset();
  view.session_search_field.reset();
  view.session_search_mark.reset();
  view.composer.root_focus_requested = true;
  set_sidebar_search(root.model, "");
  root.dirty = true;
}

}  // namespace app
