#pragma once
// The history search's own work, apart from the window: a search started on the engine or done
// at once over what the window holds, an outdated answer dropped, the overlay closed. Its
// handlers see the feature's own state and a narrow frame, never the root: the root's
// history_commands.cpp hands them both and opens a hit's session; the overlay's view
// (history_overlay.h) holds the search field.
#include "app/src/messages/app_message.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct AppModel;

struct HistoryFeature {
  // The newest search, shared with the search workers so that an outdated one stops early.
  std::shared_ptr<std::atomic<std::uint64_t>> generation =
      std::make_shared<std::atomic<std::uint64_t>>(0);
};

// What the handlers reach beyond the feature: the model (its history record and open flag, and
// the sessions and transcripts a local search reads), the engine (none until it is ready) and
// the sender its workers post on.
struct HistoryFrame {
  AppModel& model;
  const quelvarine::BlockingClient* engine;
  const AppMessageSender& sender;
};

// Opens the overlay when it is closed and searches: on the engine when it is ready and the
// query is not blank (the reply is answered when the hits arrive), else locally at once.
void start_history_search(HistoryFeature& h, HistoryFrame& f, std::string query,
                          std::optional<ReplySlot> reply);
// Closes the overlay; false when it was not open.
bool close_history_search(HistoryFeature& h, HistoryFrame& f);
// A search's hits: those of an outdated one are dropped; a failed or empty one on the engine
// falls back to the local search.
void apply_history_results(HistoryFeature& h, HistoryFrame& f, message::HistoryResults& m);

}  // namespace app
