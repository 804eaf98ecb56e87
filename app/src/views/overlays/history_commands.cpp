#include "app/src/views/overlays/history_commands.h"

#include "app/src/core/overlays_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/history_search.h"
#include "app/src/model/text.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/work/history_search_request.h"
#include "ui/src/ui.h"

#include <memory>
#include <utility>

#include <cstdio>

namespace app {

namespace {

void answer(std::optional<ReplySlot>& reply) {
  if (reply) (void)reply->send(ok_result());
}

std::vector<HistoryHit> local_hits(const Root& root) {
  return search_history_locally(root.model.sessions, active_transcript_texts(root.model),
                                root.model.history.query);
}

}  // namespace

void start_history_search(Root& root, std::string query, std::optional<ReplySlot> reply) {
  HistoryState& history = root.model.history;
  root.model.overlays[Overlay::History] = true;
  history.query = std::move(query);
  ++history.generation;
  history.selected = 0;
  root.sessions.history_generation->store(history.generation);
  if (root.blocking && !trim_unicode(history.query).empty()) {
    history.loading = true;
    start_history_search_worker(*root.blocking, history.query, history.generation,
                                root.sessions.history_generation, std::move(reply), root.sender);
    return;
  }
  history.results = local_hits(root);
  history.loading = false;
  answer(reply);
}

void close_history_overlay(Root& root) {
  if (!root.model.overlays[Overlay::History]) return;
  root.model.overlays[Overlay::History] = false;
  root.sessions.history_field.reset();
  root.view.overlays.slot(Overlay::History).request = OverlayFocusMove::Restore;
}

void show_history_field(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const std::string& query = root.model.history.query;
  if (auto& held = root.sessions.history_field) {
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
  root.sessions.history_field = HistoryField{field, std::move(events)};
  root.view.overlays.slot(Overlay::History).request = OverlayFocusMove::Take;
}

void confirm_history_selection(Root& root, ui::Context<Root>& cx) {
  const HistoryState& history = root.model.history;
  if (history.selected >= history.results.size()) return;
  // The field that reported the confirmation goes with the overlay once the event is delivered.
  auto held = std::make_shared<std::optional<HistoryField>>(
      std::exchange(root.sessions.history_field, std::nullopt));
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
      std::exchange(f.root.sessions.history_field, std::nullopt));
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
  HistoryState& history = root.model.history;
  if (m.query != history.generation) return answer(m.reply);
  auto* hits = std::get_if<std::vector<HistoryHit>>(&m.outcome);
  if (hits != nullptr && !hits->empty()) {
    history.results = std::move(*hits);
  } else {
    if (const auto* error = std::get_if<std::string>(&m.outcome))
      std::fprintf(stderr, "cannot search the history: %s\n", error->c_str());
    history.results = local_hits(root);
  }
  history.loading = false;
  history.selected = 0;
  answer(m.reply);
}

}  // namespace app
