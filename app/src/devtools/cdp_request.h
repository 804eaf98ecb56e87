#pragma once
// What every DevTools request handler shares: the request as read, the answers' small builders,
// and getting a tab's page made and on screen, with the request re-posted every 25 ms while it is
// not (at most 400 times).
#include "app/src/browser/page_bridge.h"
#include "app/src/devtools/cdp_events.h"

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace app {

struct BrowserTabs;
struct DevToolsFrame;

struct DevToolsRequest {
  json::Value id;
  std::optional<std::string> session_id;
  std::string method;
  json::Value params;
  std::uint64_t retry = 0;
};

DevToolsRequest read_devtools_request(const json::Value& request);
const json::Value* param(const DevToolsRequest& r, std::string_view key);
json::Value object_of(std::initializer_list<std::pair<std::string, json::Value>> members);
inline CdpResult ok(json::Value v = json::Value::object()) { return CdpResult{std::move(v), ""}; }
inline CdpResult fail(std::string text) { return CdpResult{std::nullopt, std::move(text)}; }

inline constexpr std::uint64_t kPageRetries = 400;
inline constexpr std::string_view kNoPageText =
    "the built-in browser could not open a page in this tab";
inline constexpr std::string_view kPageCovered =
    "the built-in browser's page is not showing (is something open over it?)";

bool tab_visible_to_session(const BrowserTabs& b, std::uint64_t tab, const std::string& session);
// The tab's page, asked for when it has none: a null page means it is not there yet.
std::expected<PageHandle, std::string> page_for_tab(DevToolsFrame& f, std::uint64_t tab,
                                                    std::uint64_t retry);
// As `page_for_tab`, and the page is on screen: in the pane for the session in view, parked off
// screen (still rendering) for another session's tab.
std::expected<PageHandle, std::string> ready_page_for_tab(DevToolsFrame& f, std::uint64_t tab,
                                                          std::uint64_t retry);
// Places the current tab's page over the browser pane while the pane shows and nothing covers it.
void show_page_in_pane(DevToolsFrame& f);
PageHandle page_if_visible(const PageHandle& page);
void retry_cdp_request(DevToolsFrame& f, std::uint64_t connection, json::Value request,
                       std::uint64_t retry);
// The answer one frame (16 ms) later, so that what an event moved has been painted.
void reply_after_frame(DevToolsFrame& f, DevToolsReplyContext context, CdpResult result);

}  // namespace app
