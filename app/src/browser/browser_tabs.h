#pragma once
// The built-in browser's tabs: every tab belongs to one session key (a session's id, or "" for
// tabs opened while none was active), and the browser shows one key's tabs at a time. The
// current tab's state is the model's `browser`; tabs shown before and left are parked with their
// state and page.
#include "app/src/browser/page_bridge.h"
#include "app/src/model/neighbour_records.h"
#include "ui/src/focus.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

struct Root;
class ChromiumBrowser;

struct ParkedTab {
  BrowserState state;
  PageHandle page;
};

// What one shown tab's summary is made from: its id, whether it is the current one, the address
// and title of its state (when it has one) and its viewport.
struct TabSummarySource {
  std::uint64_t tab = 0;
  bool active = false;
  bool has_state = false;
  std::string url;
  std::string title;
  std::optional<TabViewport> viewport;
  friend bool operator==(const TabSummarySource&, const TabSummarySource&) = default;
};

// The shown tabs' summaries as last made, beside what they were made from.
struct TabSummaries {
  std::vector<TabSummarySource> sources;
  std::vector<BrowserTab> made;
};

enum class HistoryStep : std::uint8_t { Back, Forward, Reload };

struct BrowserTabs {
  std::vector<std::uint64_t> tab_order{0};
  std::map<std::uint64_t, std::string> tab_sessions{{0, ""}};
  std::uint64_t current_tab = 0;
  PageHandle current_page;
  std::map<std::uint64_t, ParkedTab> parked_tabs;
  std::map<std::string, std::uint64_t> remembered_tabs;
  std::map<std::uint64_t, TabViewport> tab_viewports;
  std::string browser_session;
  std::uint64_t next_tab_id = 1;
  std::set<std::uint64_t> pending_pages;
  // Why no page could be made; while set the browser shows pages as text fetched over HTTP.
  std::optional<std::string> page_failure;
  // The pane's address field shows the current tab's address.
  bool address_synced = false;
  // Makes the page of a tab at an address (the page layer's; tests give their own).
  std::function<std::expected<PageHandle, std::string>(std::uint64_t tab, const std::string& url)>
      make_page;
  // Without `make_page`, pages come from the page process, started at the first page when the
  // running application asked for it; the error says why it could not be started.
  bool page_process = false;
  std::shared_ptr<ChromiumBrowser> chromium;
  // The page area's keyboard focus: keys pressed there go to the page.
  ui::FocusHandle page_focus = ui::FocusHandle::create();
  // Made again only when what they show changed: the root refreshes after every message.
  TabSummaries summaries;
};

// One tab's state and history; each gives the new navigation number.
std::uint64_t browser_tab_load_url(BrowserState& state, std::string url);
std::uint64_t browser_tab_navigate(BrowserState& state, std::string url);
std::optional<std::uint64_t> browser_tab_go_back(BrowserState& state);
std::optional<std::uint64_t> browser_tab_go_forward(BrowserState& state);

// The tabs of a session key, in tab order.
std::vector<std::uint64_t> tabs_of_session(const BrowserTabs& tabs, std::string_view key);
std::uint64_t add_browser_tab(BrowserTabs& tabs, const std::string& key);
void park_current_tab(Root& root);
void show_browser_tab(Root& root, std::uint64_t tab);
std::optional<std::uint64_t> current_tab_of_session(const BrowserTabs& tabs, std::string_view key);
PageHandle browser_page_of_tab(const Root& root, std::uint64_t tab);

// The root's browser operations; an error is the text a command answers with.
std::expected<void, std::string> navigate_browser_tab(Root& root, std::optional<std::string> url);
std::expected<void, std::string> open_browser_tab(Root& root, std::optional<std::string> url);
std::expected<void, std::string> switch_browser_tab(Root& root, std::uint64_t tab);
std::expected<void, std::string> close_browser_tab(Root& root, std::uint64_t tab);
void set_tab_viewport(Root& root, std::uint64_t tab, std::optional<TabViewport> viewport);
void browser_go_back_or_forward(Root& root, HistoryStep step);

// Asks for the current tab's page once, when it has an address and none is made or asked for.
void ensure_current_page(Root& root);
// The page-made outcome for a tab: stored, or the browser turns to page text for good.
void apply_made_page(Root& root, std::uint64_t tab, std::expected<PageHandle, std::string> made);

// The browser shows the active session's tabs (one comparison when nothing changed).
void sync_browser_to_active_session(Root& root);
// Tabs opened while no session was active move into the session the application started.
void adopt_sessionless_tabs(Root& root, const std::string& session_id);

// The summaries of the shown session's tabs, as the snapshot and the pane read them.
std::vector<BrowserTab> browser_tab_infos(const Root& root);
// The model's `browser_tabs` made `browser_tab_infos`, made again only when the tabs, their
// states or viewports, or the model's copy changed since they were last made.
void refresh_browser_tab_infos(Root& root);
// "375 × 812".
std::string viewport_size_label(double width, double height);
std::optional<TabViewport> viewport_preset(std::string_view name);

}  // namespace app
