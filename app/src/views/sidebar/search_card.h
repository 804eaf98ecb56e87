#pragma once
// The session search as a card floating over the window: the query field, the first eight
// sessions the sidebar lists for it, and three actions.
#include "app/src/model/model_records.h"
#include "app/src/views/view_colors.h"
#include "ui/src/element.h"

#include <optional>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct AppModel;
struct Root;

inline constexpr std::size_t kSearchCardHits = 8;

// The sessions of `visible_ids` in that order, those no longer listed skipped, at most eight.
std::vector<SessionEntry> search_card_sessions(const AppModel& model);

// The card's width and left edge, and its top, for a window of that size.
struct SearchCardPlace {
  float left = 0, top = 0, width = 0;
};
SearchCardPlace search_card_place(float window_width, float window_height);

// The row its arrows (or the ring) marked opens, the first hit unless they moved; with nothing
// marked (no match) the card just closes. Enter in the field does this.
void open_marked_search_row(Root& root, ui::Window& window, ui::Context<Root>& cx);

// While the search is open.
std::optional<ui::AnyElement> render_search_card(Root& root, const ViewColors& colors,
                                                 ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
