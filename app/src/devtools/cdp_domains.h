#pragma once
// The domain handlers `handle_cdp_request` routes to once it has read a request and found its
// DevTools session: the Target and Browser methods, the Page methods, and the DOM, Emulation and
// data-clearing methods. Each answers the request exactly once.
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

// False when the method is not one of the Page domain's.
bool run_page_domain(DevToolsFrame& f, const DevToolsRequest& r,
                     const DevToolsReplyContext& context, const json::Value& request,
                     std::uint64_t tab);
// The DOM methods the browser refuses, and device emulation; false for any other method.
bool run_dom_and_emulation(DevToolsFrame& f, const DevToolsRequest& r,
                           const DevToolsReplyContext& context, std::uint64_t tab);

}  // namespace app
