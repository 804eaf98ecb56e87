#pragma once
// The root's browser: the browser's work (browser_feature.h) in the root's frame, for the
// commands, the pane and the DevTools endpoint.
#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/page_fetch.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Root;

void park_current_tab(Root& root);
void show_browser_tab(Root& root, std::uint64_t tab);
PageHandle browser_page_of_tab(const Root& root, std::uint64_t tab);

// The root's browser operations; an error is the text a command answers with.
std::expected<void, std::string> navigate_browser_tab(Root& root, std::optional<std::string> url);
std::expected<void, std::string> open_browser_tab(Root& root, std::optional<std::string> url);
std::expected<void, std::string> switch_browser_tab(Root& root, std::uint64_t tab);
std::expected<void, std::string> close_browser_tab(Root& root, std::uint64_t tab);
// The tabs of a deleted session close, and the browser shows the active session's.
void close_session_tabs(Root& root, const std::string& session_id);
void set_tab_viewport(Root& root, std::uint64_t tab, std::optional<TabViewport> viewport);
void browser_go_back_or_forward(Root& root, HistoryStep step);

// Asks for a tab's page (the current tab's) once, when it has an address and none is made or
// asked for.
void ensure_tab_page(Root& root, std::uint64_t tab);
void ensure_current_page(Root& root);
// The page-made outcome for a tab: stored, or the browser turns to page text for good.
void apply_made_page(Root& root, std::uint64_t tab, std::expected<PageHandle, std::string> made);

// The browser shows the active session's tabs (one comparison when nothing changed).
void sync_browser_to_active_session(Root& root);

// The summaries of the shown session's tabs, as the snapshot and the pane read them.
std::vector<BrowserTab> browser_tab_infos(const Root& root);
// The model's `browser_tabs` made `browser_tab_infos`, made again only when the tabs, their
// states or viewports, or the model's copy changed since they were last made.
void refresh_browser_tab_infos(Root& root);
// Fetches the current tab's address for the navigation number; the answer comes back as
// BrowserLoaded.
void start_page_text_fetch(Root& root, std::uint64_t navigation);
void apply_page_text(Root& root, std::uint64_t navigation, FetchResult result);

}  // namespace app
