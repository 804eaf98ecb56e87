#pragma once
// The built-in browser's own work, apart from the window: the tabs shown and parked as the
// active session changes, the operations the commands, the pane and the DevTools endpoint run on
// them, the page text fetched where no page layer could be made, and the summaries the snapshot
// reads. Its handlers see the tabs and a narrow frame, never the root: browser_root.cpp hands
// them both.
#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/page_fetch.h"
#include "app/src/core/window_asks.h"
#include "app/src/messages/app_message.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppModel;

// What the handlers reach beyond the tabs: the model (the current tab's state, the pane shown,
// the active session, the summaries) and the sender the page workers post on. They ask in `asks`
// for a redraw and for the element that is to take the keyboard.
struct BrowserFrame {
  AppModel& model;
  const AppMessageSender& sender;
  WindowAsks asks;
};

void park_current_tab(BrowserTabs& b, BrowserFrame& f);
void show_browser_tab(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab);
PageHandle browser_page_of_tab(const BrowserTabs& b, std::uint64_t tab);
// The state of a tab as it stands: the current tab's (none before it has one), or a parked tab's.
const BrowserState* browser_tab_state(const BrowserTabs& b, const AppModel& model,
                                      std::uint64_t tab);
// The model of a tab: the current tab's (made when it has none), or a parked tab's; none for an
// unknown tab.
BrowserState* browser_tab_model(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab);
// The browser's operations; an error is the text a command answers with.
std::expected<void, std::string> navigate_browser_tab(BrowserTabs& b, BrowserFrame& f,
                                                      std::optional<std::string> url);
std::expected<void, std::string> open_browser_tab(BrowserTabs& b, BrowserFrame& f,
                                                  std::optional<std::string> url);
std::expected<void, std::string> switch_browser_tab(BrowserTabs& b, BrowserFrame& f,
                                                    std::uint64_t tab);
std::expected<void, std::string> close_browser_tab(BrowserTabs& b, BrowserFrame& f,
                                                   std::uint64_t tab);
// A deleted session's tabs close as a tab's own close closes them, pages and all; the browser
// shows the active session's tabs first, so that its last closed opens no blank tab for it.
void close_session_tabs(BrowserTabs& b, BrowserFrame& f, const std::string& session_id);
void set_tab_viewport(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab,
                      std::optional<TabViewport> viewport);
void browser_go_back_or_forward(BrowserTabs& b, BrowserFrame& f, HistoryStep step);
// Asks for a tab's page once, when it has an address and none is made or asked for: the one road
// to a page, for the shown tab the pane paints and for any tab a call needs the page of.
void ensure_tab_page(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab);
void ensure_current_page(BrowserTabs& b, BrowserFrame& f);
// The page-made outcome for a tab: stored, or the browser turns to page text for good.
void apply_made_page(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab,
                     std::expected<PageHandle, std::string> made);
// The browser shows the active session's tabs (one comparison when nothing changed).
void sync_browser_to_active_session(BrowserTabs& b, BrowserFrame& f);
// The summaries of the shown session's tabs, as the snapshot and the pane read them.
std::vector<BrowserTab> browser_tab_infos(const BrowserTabs& b, const AppModel& model);
// The model's `browser_tabs` made `browser_tab_infos`, made again only when the tabs, their
// states or viewports, or the model's copy changed since they were last made.
void refresh_browser_tab_infos(BrowserTabs& b, BrowserFrame& f);

// A navigation with no page layer fetches the current tab's address on a thread of its own; the
// answer (BrowserLoaded) of the last navigation goes into the tab's model.
void start_page_text_fetch(BrowserTabs& b, BrowserFrame& f, std::uint64_t navigation);
void apply_page_text(BrowserTabs& b, BrowserFrame& f, std::uint64_t navigation, FetchResult result);

}  // namespace app
