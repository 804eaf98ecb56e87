/*
 * Runs one history search at a time on the model's record: a start numbers it and either hands it
 * to an engine worker or answers from local sessions, and apply_history_results later takes the
 * worker's answer if its number is still the newest.
 */
#include "app/src/views/overlays/history_feature.h"

#include "app/src/model/app_model.h"
#include "app/src/model/history_search.h"
#include "app/src/model/root_command.h"
#include "app/src/model/text.h"
#include "app/src/work/history_search_request.h"

#include <cstdio>
#include <utility>

namespace app {

namespace {

void answer(std::optional<ReplySlot>& reply) {
  if (reply) (void)reply->send(ok_result());
}

std::vector<HistoryHit> local_hits(const AppModel& model) {
  return search_history_locally(model.sessions, active_transcript_texts(model),
                                model.history.query);
}

}  // namespace

void start_history_search(HistoryFeature& h, HistoryFrame& f, std::string query,
                          std::optional<ReplySlot> reply) {
  HistoryState& history = f.model.history;
  f.model.overlays[Overlay::History] = true;
  history.query = std::move(query);
  // Local searches are numbered too. If search 5 is on the engine and the query is then cleared,
  // the local search becomes 6 and the answer to 5 is dropped.
  ++history.generation;
  history.selected = 0;
  h.generation->store(history.generation);
  if (f.engine != nullptr && !trim_unicode(history.query).empty()) {
    history.loading = true;
    start_history_search_worker(*f.engine, history.query, history.generation, h.generation,
                                std::move(reply), f.sender);
    return;
  }
  // The query must be stored by now, as local_hits reads it from the model.
  history.results = local_hits(f.model);
  history.loading = false;
  answer(reply);
}

bool close_history_search(HistoryFeature&, HistoryFrame& f) {
  if (!f.model.overlays[Overlay::History]) return false;
  f.model.overlays[Overlay::History] = false;
  return true;
}

void apply_history_results(HistoryFeature&, HistoryFrame& f, message::HistoryResults& m) {
  HistoryState& history = f.model.history;
  // Here m.query is the search's number, not its text. An outdated caller is still answered, so it
  // does not wait forever.
  if (m.query != history.generation) return answer(m.reply);
  auto* hits = std::get_if<std::vector<HistoryHit>>(&m.outcome);
  if (hits != nullptr && !hits->empty()) {
    history.results = std::move(*hits);
  } else {
    if (const auto* error = std::get_if<std::string>(&m.outcome))
      std::fprintf(stderr, "cannot search the history: %s\n", error->c_str());
    history.results = local_hits(f.model);
  }
  history.loading = false;
  history.selected = 0;
  answer(m.reply);
}

}  // namespace app
