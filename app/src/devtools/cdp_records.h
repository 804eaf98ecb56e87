#pragma once
// The lists the DevTools endpoint works on, made from the browser's tabs and the endpoint's own
// state: the target records of tabs and their target objects, the DevTools sessions on a tab, the
// discovering connections with their sessions, and the JSON records of history entries and
// layout metrics. None of them changes what it reads.
#include "app/src/browser/page_history.h"
#include "app/src/core/cdp_state.h"
#include "json/src/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct DevToolsFrame;

// One record per tab, in the order given.
std::vector<DevToolsTarget> cdp_target_records(const DevToolsFrame& f,
                                               const std::vector<std::uint64_t>& tabs);
// Every tab's record in tab order, each session's shown tab after the tabs it does not show.
std::vector<DevToolsTarget> all_cdp_targets(const DevToolsFrame& f);
// The records of the tabs of the session the connection works on.
std::vector<DevToolsTarget> cdp_targets_of_connection(const DevToolsFrame& f,
                                                      std::uint64_t connection);
std::optional<DevToolsTarget> find_target_of_page(std::vector<DevToolsTarget> records,
                                                  std::uint64_t tab);
// The target object of a tab, attached when a DevTools session is on it; none without a record.
std::optional<json::Value> target_info_of_page(const DevToolsFrame& f, std::uint64_t tab);
json::Value target_info_list(const DevToolsFrame& f, const std::vector<DevToolsTarget>& records);

// (DevTools session id, connection) of every session on the tab, in the map's order.
std::vector<std::pair<std::string, std::uint64_t>> cdp_sessions_of_target(
    const std::map<std::string, CdpSession>& sessions, std::uint64_t tab);
inline std::vector<std::pair<std::string, std::uint64_t>> sessions_on_tab(
    const std::map<std::string, CdpSession>& sessions, std::uint64_t tab) {
  return cdp_sessions_of_target(sessions, tab);
}
// (connection, session it works on) of every connection that discovers targets.
std::vector<std::pair<std::uint64_t, std::string>> discovering_connection_sessions(
    const DevToolsFrame& f);

json::Value history_entries_json(const std::vector<HistoryEntry>& entries);
// `Page.getLayoutMetrics`'s answer from what the metrics script gave.
json::Value viewport_geometry(const json::Value& metrics);

}  // namespace app
