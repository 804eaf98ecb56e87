#pragma once
// The three messages the application says to a DevTools client (an answer, the answer for a
// method it does not handle, an event), and the events that follow the browser's tabs.
#include "json/src/value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Root;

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

void send_cdp_response(Root& root, const DevToolsReplyContext& context, CdpResult result);
void send_cdp_error(Root& root, const DevToolsReplyContext& context, std::string_view method);
void send_cdp_event(Root& root, std::uint64_t connection, std::string_view method,
                    json::Value params, const std::optional<std::string>& session_id);

// Target events for every change of the tab list since the last call.
void emit_target_events(Root& root);
// The page load events for the DevTools sessions on a tab.
void send_page_load_events(Root& root, std::uint64_t tab, bool finished, const std::string& url);

json::Value target_info_json(std::uint64_t tab, const std::string& url, const std::string& title,
                             bool attached, std::optional<std::uint64_t> opener);
json::Value frame_info_json(std::uint64_t tab, const std::string& url);
std::optional<std::uint64_t> parse_target_id(std::string_view text);
bool is_navigable_url(std::string_view url);

}  // namespace app
