#include "app/src/views/overlays/history_commands.h"

#include "app/src/core/overlays_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/history_search.h"
#include "app/src/views/overlays/history_feature.h"
#include "app/src/views/overlays/history_overlay.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

namespace {

HistoryFrame history_frame(Root& root) {
  return {root.model, root.blocking ? &*root.blocking : nullptr, root.sender};
}

}  // namespace

void start_history_search(Root& root, std::string query, std::optional<ReplySlot> reply) {
  HistoryFrame f = history_frame(root);
  start_history_search(*root.history, f, std::move(query), std::move(reply));
}

void close_history_overlay(Root& root) {
  HistoryFrame f = history_frame(root);
  if (close_history_search(*root.history, f))
    root.view.overlays.slot(Overlay::History).request = OverlayFocusMove::Restore;
}

namespace {

// Makes the search field when the overlay has none, or was closed since it made its last one
// (focused, holding the query), else brings its text in line with the query.
void show_history_field(Root& root, bool fresh, ui::Window& window, ui::Context<Root>& cx) {
  const std::string& query = root.model.history.query;
  const bool made = history_overlay(root, window, cx)
                        .update(cx.app(), [&](HistoryOverlay& o, ui::Context<HistoryOverlay>& c) {
                          return o.show_field(query, fresh, window, c);
                        });
  if (made) root.view.overlays.slot(Overlay::History).request = OverlayFocusMove::Take;
}

// Enter: opens the highlighted hit, when the highlight is on one.
void confirm_history_selection(Root& root, ui::Context<Root>& cx) {
  const HistoryState& history = root.model.history;
  if (history.selected >= history.results.size()) return;
  const std::string id = history.results[history.selected].session_id;
  open_history_session(root, id);
  refresh_state(root);
  cx.notify();
}

// What the person did in the overlay, run on the root as the overlay's own listeners ran it.
struct OnHistoryEvent : RootEventVisit {
  void operator()(const HistoryQueryTyped& e) const {
    // A field its overlay has closed on, not yet let go, searches nothing.
    if (!root.model.overlays[Overlay::History]) return;
    run_root_command(root, command::SearchHistory{e.query}, window, cx);
  }
  void operator()(const HistoryStepped& e) const {
    move_history_selection(root.model.history, e.step);
    cx.notify();
  }
  void operator()(const HistoryConfirmed&) const { confirm_history_selection(root, cx); }
  void operator()(const HistoryHitOpened& e) const {
    open_history_session(root, e.session_id);
    refresh_state(root);
    cx.notify();
  }
  void operator()(const HistoryHitEntered& e) const {
    if (root.model.history.selected == e.n) return;
    root.model.history.selected = e.n;
    cx.notify();
  }
  void operator()(const HistoryDismissed&) const {
    run_root_command(root, command::CloseHistory{}, window, cx);
  }
};

}  // namespace

const ui::Entity<HistoryOverlay>& history_overlay(Root& root, ui::Window& window,
                                                  ui::Context<Root>& cx) {
  OverlaysState& overlays = root.view.overlays;
  return own_overlay_view(
      overlays, Overlay::History, overlays.history, [&] { return HistoryOverlay{root.view.a11y}; },
      [](Root& r, const HistoryEvent& e, ui::Window& w, ui::Context<Root>& c) {
        std::visit(OnHistoryEvent{r, w, c}, e);
      },
      window, cx);
}

bool hand_history_view(Root& root, ui::Context<Root>& cx) {
  const HistoryState& history = root.model.history;
  const bool open = root.model.overlays[Overlay::History];
  return root.view.overlays.history.entity->update(
      cx.app(), [&](HistoryOverlay& o, ui::Context<HistoryOverlay>&) {
        o.set_view(open ? std::optional(HistoryView{.query = history.query,
                                                    .results = history.results,
                                                    .selected = history.selected,
                                                    .loading = history.loading})
                        : std::nullopt);
        return open && o.field.has_value();
      });
}

void open_history_session(Root& root, const std::string& session_id) {
  close_history_overlay(root);
  if (root.model.active_session_id != session_id &&
      std::ranges::find(root.model.sessions, session_id, &SessionEntry::id) !=
          root.model.sessions.end())
    open_session(root, session_id);
}

json::Value run_command(CommandFrame& f, command::OpenHistory&) {
  close_composer_popups(f);
  close_palette_first(f);
  const bool was_open = f.root.model.overlays[Overlay::History];
  start_history_search(f.root, f.root.model.history.query, std::nullopt);
  show_history_field(f.root, !was_open, f.window, f.cx);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseHistory&) {
  // The overlay lets its field go when it is next handed the model.
  close_history_overlay(f.root);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SearchHistory& c) {
  close_palette_first(f);
  const bool was_open = f.root.model.overlays[Overlay::History];
  // A waiting caller is answered once the hits are in the model.
  start_history_search(f.root, std::move(c.query), std::exchange(f.reply, std::nullopt));
  show_history_field(f.root, !was_open, f.window, f.cx);
  return ok_result();
}

void handle_message(Root& root, message::HistoryResults& m) {
  HistoryFrame f = history_frame(root);
  apply_history_results(*root.history, f, m);
}

}  // namespace app
