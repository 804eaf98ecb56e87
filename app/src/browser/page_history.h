#pragma once
// A page's own history: back and forward steps run in the page, and its navigation history as
// the page reports it.
#include "app/src/browser/page_devtools.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct HistoryEntry {
  std::string url, title;
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

struct NavigationHistory {
  std::uint64_t current_index = 0;
  std::vector<HistoryEntry> entries;  // oldest first
};

void page_history_back(BrowserPage& page);
void page_history_forward(BrowserPage& page);
// "history.go({delta})", without waiting for it.
void page_history_go(BrowserPage& page, std::int64_t delta);

// The entries of a `Page.getNavigationHistory` answer's "entries" value, in order.
std::vector<HistoryEntry> navigation_history_entries(const json::Value* entries);
NavigationHistory to_navigation_history(const DevToolsAnswer& answer);
void query_navigation_history(BrowserPage& page, std::function<void(NavigationHistory)> reply);
// The step from the current entry to entry `entry_id`: none when no such entry is listed.
std::optional<std::int64_t> history_jump_delta(const NavigationHistory& history,
                                               const json::Value* entry_id);

}  // namespace app
