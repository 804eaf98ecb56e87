#pragma once
// The worker that searches past sessions on the engine for the history overlay and cuts each of
// the first hits' snippets out of its messages.
#include "app/src/messages/app_message.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

// Stops before its next session once `newest` no longer holds `generation`.
message::HistoryOutcome search_history_on_server(const quelvarine::BlockingClient& client,
                                                 const std::string& query, std::uint64_t generation,
                                                 const std::atomic<std::uint64_t>& newest);

// Posts HistoryResults with the outcome and the reply slot.
void start_history_search_worker(quelvarine::BlockingClient client, std::string query,
                                 std::uint64_t generation,
                                 std::shared_ptr<std::atomic<std::uint64_t>> newest,
                                 std::optional<ReplySlot> reply, AppMessageSender sender);

}  // namespace app
