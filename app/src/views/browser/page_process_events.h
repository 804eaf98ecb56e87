#pragma once
// What the page process tells on its own, applied to the browser: a page's new address, title
// and load state, a new picture to paint, or the end of the page process (pages then show as
// text fetched over HTTP).
#include "app/src/browser/page_bridge.h"
#include "app/src/messages/app_message.h"

#include <expected>
#include <string>

namespace app {

struct Root;

// The page of a tab from the page process, started on the first call.
std::expected<PageHandle, std::string> make_process_page(Root& root, std::uint64_t tab,
                                                         const std::string& url);
// The page process has something to pump: answers reach their calls, and each page event is
// applied by `apply_page_event`.
void handle_message(Root& root, message::PagePipe& m);
// A new picture repaints the pane, a window its page closed takes its tab with it, and the end
// of the page process turns the browser to page text; a page's loads and title go on as the tab's
// page events ("kind": 0 a load started at the address in "text", 1 a load finished at the address
// in "text", 2 a new title in "text"), which the browser's page-event handler applies to the tab.
void apply_page_event(Root& root, std::uint64_t tab, const json::Value& event);

}  // namespace app
