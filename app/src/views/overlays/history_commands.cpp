#include "app/src/views/overlays/history_commands.h"

#include "app/src/core/overlays_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/overlays/history_feature.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "ui/src/ui.h"

#include <memory>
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

void show_history_field(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const std::string& query = root.model.history.query;
  if (auto& held = root.history->field) {
    if (text_field_text(held->field, cx.app()) != query)
      set_text_field_text(held->field, cx.app(), query);
    return;
  }
  auto field = new_text_field(cx.app(), {.id = "history-search",
                                         .placeholder = "Search titles and messages",
                                         .text = query,
                                         .plain = true});
  // Enter and escape reach the overlay as its own actions; the field reports its text.
  auto events = cx.subscribe_in(field, window,
                                [](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e,
                                   ui::Window& w, ui::Context<Root>& cx) {
                                  if (e.kind == TextFieldEvent::Changed)
                                    run_root_command(r, command::SearchHistory{e.text}, w, cx);
                                });
  root.history->field = HistoryField{field, std::move(events)};
  root.view.overlays.slot(Overlay::History).request = OverlayFocusMove::Take;
}

void confirm_history_selection(Root& root, ui::Context<Root>& cx) {
  const HistoryState& history = root.model.history;
  if (history.selected >= history.results.size()) return;
  // The field that reported the confirmation goes with the overlay once the event is delivered.
  auto held = std::make_shared<std::optional<HistoryField>>(
      std::exchange(root.history->field, std::nullopt));
  cx.defer([held](Root&, ui::Context<Root>&) {});
  const std::string id = history.results[history.selected].session_id;
  open_history_session(root, id);
  refresh_state(root);
  cx.notify();
}

void open_history_session(Root& root, const std::string& session_id) {
  close_history_overlay(root);
  if (root.model.active_session_id != session_id &&
      std::ranges::find(root.model.sessions, session_id, &SessionEntry::id) !=
          root.model.sessions.end())
    open_session(root, session_id);
}

json::Value run_command(CommandFrame& f, command::OpenHistory&) {
  close_composer_popups(f.root, f.cx);
  start_history_search(f.root, f.root.model.history.query, std::nullopt);
  show_history_field(f.root, f.window, f.cx);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseHistory&) {
  if (!f.root.model.overlays[Overlay::History]) return ok_result();
  // Closed from the field's own cancel: it is dropped once that event is delivered.
  auto held = std::make_shared<std::optional<HistoryField>>(
      std::exchange(f.root.history->field, std::nullopt));
  f.cx.defer([held](Root&, ui::Context<Root>&) {});
  close_history_overlay(f.root);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SearchHistory& c) {
  // A waiting caller is answered once the hits are in the model.
  start_history_search(f.root, std::move(c.query), std::exchange(f.reply, std::nullopt));
  show_history_field(f.root, f.window, f.cx);
  return ok_result();
}

void handle_message(Root& root, message::HistoryResults& m) {
  HistoryFrame f = history_frame(root);
  apply_history_results(*root.history, f, m);
}

}  // namespace app
