#pragma once
// The domain handlers `handle_cdp_request` routes to once it has read a request and found its
// DevTools session: the Target and Browser methods, the Page methods, and the DOM, Emulation and
// data-clearing methods. Each answers the request exactly once.
#include "app/src/browser/page_bridge.h"
#include "app/src/devtools/cdp_request.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct DevToolsFrame;

// The browser-level methods, answered whether or not the request came through a session.
bool is_browser_level_method(std::string_view method);
void run_target_method(DevToolsFrame& f, const DevToolsRequest& r,
                       const DevToolsReplyContext& context,
                       std::optional<std::uint64_t> request_tab);
// Moves a tab to an address (its history follows) and tells the sessions on it.
void navigate_tab(DevToolsFrame& f, std::uint64_t tab, const std::string& url);
// The tab's state takes the address (its history follows); the page is not told.
void set_tab_address(DevToolsFrame& f, std::uint64_t tab, const std::string& url);
// A client's navigation of a tab, answered once the page took the address, could not reach it
// (the page process's `errorText`), or did not take it; a tab without a page gets one first.
void navigate_tab_for_client(DevToolsFrame& f, std::uint64_t tab, const std::string& url,
                             const DevToolsReplyContext& context);
// The page of a tab reported a new document at `url`, or a load that `finished`: a client's
// navigation waiting for it is answered.
void page_navigation_committed(DevToolsFrame& f, std::uint64_t tab, bool finished,
                               const std::string& url);

// False when the method is not one of the Page domain's.
bool run_page_domain(DevToolsFrame& f, const DevToolsRequest& r,
                     const DevToolsReplyContext& context, const json::Value& request,
                     std::uint64_t tab);
// The DOM methods the browser refuses, and device emulation; false for any other method.
bool run_dom_and_emulation(DevToolsFrame& f, const DevToolsRequest& r,
                           const DevToolsReplyContext& context, std::uint64_t tab);

}  // namespace app
