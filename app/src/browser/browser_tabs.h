#pragma once
// The built-in browser's tabs: every tab belongs to one session key (a session's id, or "" for
// tabs opened while none was active), and the browser shows one key's tabs at a time. The
// current tab's state is the model's `browser`; tabs shown before and left are parked with their
// state and page.
#include "app/src/browser/page_bridge.h"
#include "app/src/model/browser_records.h"
#include "ui/src/focus.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace app {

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

// The most tabs the browser keeps open, those of every session together: each may hold a page,
// and pages fill the page process's memory.
inline constexpr std::size_t kMaxBrowserTabs = 100;
inline constexpr std::string_view kTabCapText =
    "the built-in browser keeps at most 100 tabs open: close one first";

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
  // A window a page opened was not opened, as the tabs were at their most; the pane says so until
  // a tab closes.
  bool window_refused = false;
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
// No further tab may open (`kMaxBrowserTabs`).
bool browser_tabs_full(const BrowserTabs& tabs);

// The tab a session key shows when it comes into view: the one it last showed, else its last.
std::optional<std::uint64_t> remembered_or_last(const BrowserTabs& tabs, std::string_view key);
// The tab a session key shows: the current one for the shown key, else as it comes into view.
std::optional<std::uint64_t> current_tab_of_session(const BrowserTabs& tabs, std::string_view key);
// Tabs opened while no session was active move into the session the application started.
void adopt_sessionless_tabs(BrowserTabs& tabs, const std::string& session_id);
// "375 × 812".
std::string viewport_size_label(double width, double height);
std::optional<TabViewport> viewport_preset(std::string_view name);

}  // namespace app
