#pragma once
// The history search as the model holds it: the query, its hits, and which search they answer.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct HistoryHit {
  std::string session_id;
  std::string title;
  std::string snippet;
  // Not in the snapshot: the session's folder and its last update (ms since the Unix epoch).
  std::string directory;
  double updated = 0;
  friend bool operator==(const HistoryHit&, const HistoryHit&) = default;
};

struct HistoryState {
  std::string query;
  std::vector<HistoryHit> results;
  std::uint64_t generation = 0;
  std::uint64_t shown = 0;
  bool loading = false;
  // The hit Enter opens; 0 after every new search and every applied result.
  std::uint64_t selected = 0;
};

}  // namespace app
