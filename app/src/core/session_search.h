#pragma once
// The sidebar's session search card, as the rest of the window closes it: a new session or an
// opened one takes the window from under it.
namespace app {

struct Root;

// Drops the card's field and clears the query, so the sidebar lists every session again; the
// keyboard the field held goes back to the window. Nothing when the card is closed.
void close_session_search(Root& root);

}  // namespace app
