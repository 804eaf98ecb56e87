/*
 * Draws the session search as a card over a dimmed backdrop and carries out what its rows do.
 * Rendering, the arrow actions and Enter each rebuild the hits from the model with
 * search_card_sessions and find the marked row with search_mark, so they agree on what a row index
 * means: indexes below the number of hits are sessions, the rest are entries of kSearchActions.
 * The arrows store the mark in root.view.session_search_mark. The close button, the backdrop, the
 * hits and the actions all go through open_session_from_list, which gets no id when there is no
 * session to open.
 */
#include "app/src/views/sidebar/search_card.h"

#include "app/src/core/actions.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_title.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/folder/open_folder.h"
#include "app/src/views/marked_list.h"
#include "app/src/views/sidebar/sidebar_search.h"
#include "app/src/widgets/a11y/a11y_node.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {
namespace {

ui::AnyElement caption(std::string text, const ViewColors& c) {
  return ui::div()
      .px(ui::px(12))
      .pt(ui::px(10))
      .pb(ui::px(4))
      .text_size(c.text_size(12.5f))
      .text_color(c.sidebar.text_muted)
      .child(ui::text(std::move(text)));
}

// Sets no text size or colour of its own; the footer row that holds the hints sets both.
ui::AnyElement key_hint(std::string key, std::string label, const ViewColors& c) {
  return ui::div()
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::px(6))
      .child(ui::div()
                 .px(ui::px(5))
                 .rounded(ui::px(4))
                 .border_1()
                 .border_color(c.sidebar.border)
                 .child(ui::text(std::move(key))))
      .child(ui::text(std::move(label)));
}

// The card's own controls follow its field in the keyboard's round, which stays in the card.
constexpr std::uint32_t kSearchGroup = 103;

// The key cap of the row Enter opens.
ui::AnyElement enter_mark(const ViewColors& c) {
  // The id is a constant, which works because one index at most is marked, so a single row carries
  // the key cap.
  return ui::div()
      .id("search-mark")
      .flex_none()
      .px(ui::px(5))
      .rounded(ui::px(4))
      .border_1()
      .border_color(c.sidebar.border)
      .text_size(c.text_size(11.5f))
      .text_color(c.sidebar.text_muted)
      .child(ui::text("↵"));
}

// One matching session, with its folder's name at the right end. The mark changes only the
// background and adds the key cap; a click opens the session whether the row is marked or not.
ui::AnyElement hit_row(Root& root, bool marked, const SessionEntry& entry, const ViewColors& c,
                       ui::Context<Root>& cx) {
  // Holds the id by value: the entry belongs to a hit list that is gone once the frame is built,
  // while the click comes later.
  auto open = [id = entry.id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    open_session_from_list(r, id, w, cx);
  };
  // Must be spelled as in search_row_ids, since the row is marked and walked by this id.
  const std::string id = "search-hit-" + entry.id;
  const std::string title = display_session_title(entry.title);
  const std::string folder = folder_name(entry.directory);
  // The folder label is left out, not drawn empty, when folder_name gives nothing.
  ui::Div row = sidebar_item_row(id, icon(Icon::Folder, 16, c.sidebar.text_muted), title, c)
                    .h(ui::px(32))
                    .px(ui::px(12))
                    .rounded(ui::px(8))
                    .when(marked, [&](ui::Div d) { return std::move(d).bg(c.sidebar.hover); })
                    .when(!folder.empty(),
                          [&](ui::Div d) {
                            return std::move(d).child(ui::div()
                                                          .flex_none()
                                                          .text_size(c.text_size(12.5f))
                                                          .text_color(c.sidebar.text_faint)
                                                          .child(ui::text(folder)));
                          })
                    .when(marked, [&](ui::Div d) { return std::move(d).child(enter_mark(c)); });
  return accessible_control(std::move(row), root, cx, c, {id, title, kSearchGroup, a11y_role::kRow},
                            open);
}

using Then = void (*)(Root&, ui::Window&, ui::Context<Root>&);

// The three actions under the hits: each closes the card, then does its part.
struct SearchAction {
  // Serves as the element's id and as the row's name in search_row_ids.
  std::string_view id;
  Icon icon;
  std::string_view label;
  // A plain function pointer, so an entry can be a free function or a lambda without captures;
  // what it needs comes in as arguments.
  Then then;
};

// The order here is the order on screen and the order of indexes after the hits: with 3 hits, "New
// session" is row 3 and "Search history" row 5. The array lives as long as the program, which
// action_row counts on when its click keeps a reference to an entry.
const SearchAction kSearchActions[] = {
    {"search-new", Icon::Plus, "New session",
     [](Root& r, ui::Window& w, ui::Context<Root>& cx) {
       run_root_command(r, command::NewSession{false}, w, cx);
     }},
    {"search-open-folder", Icon::FolderPlus, "Open folder…", choose_project_folder},
    {"search-history", Icon::History, "Search history",
     [](Root& r, ui::Window& w, ui::Context<Root>& cx) {
       run_root_command(r, command::OpenHistory{}, w, cx);
     }},
};

// Both a click on the row and Enter come through here, so the card is closed before the action
// runs either way.
void run_action(Root& r, const SearchAction& action, ui::Window& w, ui::Context<Root>& cx) {
  open_session_from_list(r, std::nullopt, w, cx);
  action.then(r, w, cx);
}

ui::AnyElement action_row(Root& root, const SearchAction& action, bool marked, const ViewColors& c,
                          ui::Context<Root>& cx) {
  // Captures the entry by reference, so action must be an element of kSearchActions; a reference
  // to a local copy would dangle by the time of the click.
  auto click = [&action](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_action(r, action, w, cx);
  };
  const std::string id(action.id);
  const ControlInfo info{id, std::string(action.label), kSearchGroup};
  return accessible_control(
      sidebar_item_row(id, icon(action.icon, 16, c.sidebar.text_muted), std::string(action.label),
                       c)
          .h(ui::px(32))
          .px(ui::px(12))
          .rounded(ui::px(8))
          .when(marked,
                [&](ui::Div d) { return std::move(d).bg(c.sidebar.hover).child(enter_mark(c)); }),
      root, cx, c, info, click);
}

// The rows the arrows walk, as the card lists them: the hits, then the actions.
std::vector<std::string> search_row_ids(const std::vector<SessionEntry>& hits) {
  // Hits "a" and "b" give search-hit-a, search-hit-b, search-new, search-open-folder,
  // search-history. The positions must match the indexes render_search_card and
  // open_marked_search_row use, so a new kind of row has to be added in all three places.
  std::vector<std::string> ids;
  for (const SessionEntry& hit : hits) ids.push_back("search-hit-" + hit.id);
  for (const SearchAction& action : kSearchActions) ids.emplace_back(action.id);
  return ids;
}

// The row Enter opens: the one the ring or the arrows marked, else the first hit; none while
// nothing matches.
std::optional<std::size_t> search_mark(const Root& root, const std::vector<SessionEntry>& hits) {
  std::optional<std::size_t> mark = root.view.session_search_mark;
  // Only a hit is marked by default. With no hits the mark stays empty, so Enter does not start
  // "New session" by itself; the person has to move to an action first.
  if (!mark && !hits.empty()) mark = 0;
  return marked_row(root, search_row_ids(hits), mark);
}

}  // namespace

// Returns copies, so callers can go on using the hits after they change the model.
std::vector<SessionEntry> search_card_sessions(const AppModel& model) {
  std::vector<SessionEntry> out;
  for (const std::string& id : model.sidebar.visible_ids) {
    // Counts sessions found, not ids looked at, so a skipped id takes no place: of ten ids with
    // one unknown, nine are found and the first eight returned.
    if (out.size() == kSearchCardHits) break;
    auto it = std::ranges::find(model.sessions, id, &SessionEntry::id);
    if (it != model.sessions.end()) out.push_back(*it);
  }
  return out;
}

void open_marked_search_row(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // Computed afresh, not taken from the last frame, so Enter acts on the sessions the model lists
  // now.
  const std::vector<SessionEntry> hits = search_card_sessions(root.model);
  const std::optional<std::size_t> marked = search_mark(root, hits);
  // Indexes past the hits are actions: with 3 hits, mark 4 is kSearchActions[1], "Open folder…".
  // The subtraction relies on the mark lying within the list from search_row_ids.
  if (marked && *marked >= hits.size())
    return run_action(root, kSearchActions[*marked - hits.size()], window, cx);
  // The mark is read only when there is one; without it no id is passed and no session is opened.
  open_session_from_list(root, marked ? std::optional(hits[*marked].id) : std::nullopt, window, cx);
}

SearchCardPlace search_card_place(float window_width, float window_height) {
  SearchCardPlace place;
  // Leaves 80 pixels beside the card, within 320 to 640: a window 1000 wide gives 640, one 500
  // wide gives 420, and one 300 wide still gives 320.
  place.width = std::clamp(window_width - 80, 320.0f, 640.0f);
  // 18 percent of the height, but at least 40: a height of 900 gives 162, while 200 would give 36
  // and is raised to 40.
  place.top = std::max(window_height * 0.18f, 40.0f);
  // Centres the card: a window 1000 wide gives (1000 - 640) / 2 = 180. At 300 wide the sum is -10,
  // and the limit of 0 keeps the left edge in view and lets the card run over on the right.
  place.left = std::max((window_width - place.width) / 2, 0.0f);
  return place;
}

std::optional<ui::AnyElement> render_search_card(Root& root, const ViewColors& c,
                                                 ui::Window& window, ui::Context<Root>& cx) {
  // The search field doubles as the open flag: the card is drawn exactly while the field exists,
  // and the code below dereferences it.
  if (!root.view.session_search_field) return std::nullopt;
  const ui::Size size = window.viewport_size();
  const SearchCardPlace place = search_card_place(size.width.f(), size.height.f());
  auto close = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    open_session_from_list(r, std::nullopt, w, cx);
  };
  // The card is a child of the backdrop, whose left press closes the search. Stopping the press at
  // the card keeps a click inside it from closing it.
  auto keep = [](Root&, const auto&, ui::Window&, ui::Context<Root>& cx) { cx.stop_propagation(); };
  std::vector<ui::AnyElement> results;
  results.push_back(caption("Sessions", c));
  const std::vector<SessionEntry> hits = search_card_sessions(root.model);
  if (hits.empty())
    results.push_back(ui::div()
                          .id("search-no-match")
                          .px(ui::px(12))
                          .py(ui::px(6))
                          .text_size(c.text_size(14))
                          .text_color(c.sidebar.text_faint)
                          .child(ui::text("No sessions match")));
  const std::optional<std::size_t> marked = search_mark(root, hits);
  // An empty mark compares unequal to every index, so no row is highlighted then.
  for (std::size_t i = 0; i < hits.size(); ++i)
    results.push_back(hit_row(root, marked == i, hits[i], c, cx));
  results.push_back(caption("Actions", c));
  // Action i stands at hits.size() + i, the same count open_marked_search_row undoes.
  for (std::size_t i = 0; i < std::size(kSearchActions); ++i)
    results.push_back(action_row(root, kSearchActions[i], marked == hits.size() + i, c, cx));
  // Makes the handler for one direction, -1 for up and 1 for down. It captures only the step and
  // rebuilds the hits when the key comes, as the model may have changed since the frame was drawn.
  auto step = [](int by) {
    return [by](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
      const std::vector<SessionEntry> hits = search_card_sessions(r.model);
      // Starts from the row shown as marked, not from the stored value, which is empty until the
      // first arrow press although the first hit is already highlighted.
      std::optional<std::size_t> mark = search_mark(r, hits);
      move_mark(r, search_row_ids(hits), mark, by);
      r.view.session_search_mark = mark;
      cx.notify();
    };
  };
  auto open = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    open_marked_search_row(r, w, cx);
  };
  // A function, because each divider is handed over to its parent and the card needs two.
  auto line = [&] { return ui::div().flex_none().h(ui::px(1)).bg(c.sidebar.fill); };
  ui::Div card =
      ui::div()
          .id("search-card")
          .key_context("SessionSearch MarkedList")
          .on_action<marked_list::MarkUp>(cx.listener(step(-1)))
          .on_action<marked_list::MarkDown>(cx.listener(step(1)))
          .on_action<marked_list::OpenMarked>(cx.listener(open))
          .absolute()
          .left(ui::px(place.left))
          .top(ui::px(place.top))
          .w(ui::px(place.width))
          .flex()
          .flex_col()
          .rounded(ui::px(14))
          .border_1()
          .border_color(c.sidebar.border)
          .bg(c.sidebar.background)
          .overflow_hidden()
          .on_mouse_down(ui::MouseButton::Left, cx.listener(keep))
          .child(ui::div()
                     .flex()
                     .flex_row()
                     .items_center()
                     .h(ui::px(48))
                     .px(ui::px(20))
                     .gap(ui::px(10))
                     .text_size(c.text_size(15))
                     .child(ui::div().flex_1().min_w(ui::px(0)).child(accessible_text_field(
                         root, cx.app(), c, {"search-field", "Search sessions", kSearchGroup},
                         *root.view.session_search_field)))
                     .child(accessible_control(
                         icon_button("search-close", {.hover = c.sidebar.hover,
                                                      .icon = Icon::Close,
                                                      .tint = c.sidebar.text_muted}),
                         root, cx, c, {"search-close", "Close search", kSearchGroup}, close)))
          .child(line())
          .child(ui::div()
                     .id("search-results")
                     .flex()
                     .flex_col()
                     .max_h(ui::px(420))
                     .overflow_y_scroll()
                     .px(ui::px(10))
                     .pb(ui::px(8))
                     .children(std::move(results)))
          .child(line())
          .child(ui::div()
                     .flex()
                     .flex_row()
                     .items_center()
                     .h(ui::px(40))
                     .px(ui::px(20))
                     .gap(ui::px(18))
                     .text_size(c.text_size(12.5f))
                     .text_color(c.sidebar.text_faint)
                     .child(key_hint("Esc", "Close", c))
                     .child(key_hint("↵", "Open", c)));
  // The card holds the keyboard while it is open: Tab goes round its controls, a press on its
  // empty space leaves the keys where they were.
  card = holding_keyboard(std::move(card), root, root.view.session_search_focus);
  // Covers the whole viewport and occludes what lies under it, so a left press outside the card
  // closes the search and does not reach the view below.
  return ui::AnyElement(ui::div()
                            .id("search-backdrop")
                            .absolute()
                            .left(ui::px(0))
                            .top(ui::px(0))
                            .w(size.width)
                            .h(size.height)
                            .bg(c.scrim(0.45f))
                            .occlude()
                            .on_mouse_down(ui::MouseButton::Left, cx.listener(close))
                            .child(std::move(card)));
}

}  // namespace app
