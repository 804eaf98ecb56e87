#pragma once
// The history search's own parts: the snippet cut around a match, the local search of the
// session list and the active transcript, and moving the highlight over the hits.
#include "app/src/model/app_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::size_t kHistoryHitLimit = 50;

// Up to 80 characters of `text` (white space folded) around the first place the trimmed query
// occurs in any letter case, with "…" where text was cut; none without a match or a query.
std::optional<std::string> history_snippet(std::string_view text, std::string_view query);

HistoryHit make_history_hit(const std::string& id, const std::string& title,
                            const std::string& directory, double updated, std::string snippet);

// The texts of the active session's text parts, in transcript order, under its id.
SessionMap<std::vector<std::string>> active_transcript_texts(const AppModel& model);

// Sessions by their title (and the active one by its messages too), newest first, at most 50;
// an empty query gives the 50 newest with no snippet.
std::vector<HistoryHit> search_history_locally(const std::vector<SessionEntry>& sessions,
                                               const SessionMap<std::vector<std::string>>& texts,
                                               std::string_view query);

// Moves the highlight by one (-1 up, +1 down), wrapping at either end; nothing without hits.
void move_history_selection(HistoryState& history, int step);

}  // namespace app
