#pragma once
// The three messages the application says to a DevTools client (an answer, the answer for a
// method it does not handle, an event), and the events that follow the browser's tabs.
#include "json/src/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct DevToolsFrame;
struct DevToolsOutbox;

struct DevToolsReplyContext {
  std::optional<std::string> session_id;
  json::Value id;
  std::uint64_t connection = 0;
};

// A result: the JSON value, or the error text.
struct CdpResult {
  std::optional<json::Value> value;
  std::string error;
};

json::Value cdp_response_message(const DevToolsReplyContext& context, CdpResult result);
json::Value cdp_error_message(const DevToolsReplyContext& context, std::string_view method);
json::Value cdp_event_message(std::string_view method, json::Value params,
                              const std::optional<std::string>& session_id);

// Sent through the endpoint's outbox; none (no endpoint runs) drops them. Work that answers
// after its frame is gone holds the outbox.
void send_cdp_response(const std::shared_ptr<DevToolsOutbox>& outbox,
                       const DevToolsReplyContext& context, CdpResult result);
void send_cdp_event(const std::shared_ptr<DevToolsOutbox>& outbox, std::uint64_t connection,
                    std::string_view method, json::Value params,
                    const std::optional<std::string>& session_id);
void send_cdp_response(const DevToolsFrame& f, const DevToolsReplyContext& context,
                       CdpResult result);
void send_cdp_error(const DevToolsFrame& f, const DevToolsReplyContext& context,
                    std::string_view method);
void send_cdp_event(const DevToolsFrame& f, std::uint64_t connection, std::string_view method,
                    json::Value params, const std::optional<std::string>& session_id);

// `Page.frameStartedLoading` for `sessions` (those on the tab), once for the navigation: the
// page's own report of the load does not send it again.
void announce_page_load(const std::shared_ptr<DevToolsOutbox>& outbox,
                        std::set<std::uint64_t>& announced,
                        const std::vector<std::pair<std::string, std::uint64_t>>& sessions,
                        std::uint64_t tab);
void announce_page_load(DevToolsFrame& f, std::uint64_t tab);

// Target events for every change of the tab list since the last call.
void emit_target_events(DevToolsFrame& f);
// The page load events for the DevTools sessions on a tab.
void send_page_load_events(DevToolsFrame& f, std::uint64_t tab, bool finished,
                           const std::string& url);

void send_page_dialog_events(DevToolsFrame& f, std::uint64_t tab, bool opened, bool accepted,
                             const std::string& input);

json::Value target_info_json(std::uint64_t tab, const std::string& url, const std::string& title,
                             bool attached, std::optional<std::uint64_t> opener);
json::Value frame_info_json(std::uint64_t tab, const std::string& url);
// A tab's target id, which is also the id of its one frame; parse_target_id reads it back.
std::string target_id(std::uint64_t tab);
std::optional<std::uint64_t> parse_target_id(std::string_view text);
// Page.navigate's answers: a navigation the tab took, with a loader of its own, and one that
// ended on an error page or was refused, with why.
json::Value navigation_taken(std::uint64_t tab);
json::Value navigation_failed(std::uint64_t tab, std::string error_text);
bool is_navigable_url(std::string_view url);

}  // namespace app
