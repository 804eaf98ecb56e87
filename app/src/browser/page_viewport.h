#pragma once
// A page laid out at a device size other than the pane's: scaled down to fit and centred, or
// parked off screen at its size while it must keep rendering out of the pane; a phone size also
// gives the page a phone's user agent.
#include "app/src/browser/page_bridge.h"

#include <string_view>

namespace app {

inline constexpr std::string_view kPhoneUserAgent =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
    "Gecko) Version/18.0 Mobile/15E148 Safari/604.1";

void apply_page_viewport(BrowserPage& page, std::optional<TabViewport> viewport);
void park_page_offscreen(BrowserPage& page);
void set_page_user_agent(BrowserPage& page, bool phone);

}  // namespace app
