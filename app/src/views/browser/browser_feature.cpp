/*
 * Keeps the browser's tabs, with one current tab and the rest parked. The current tab's state
 * lives in the model and its page in current_page; other tabs hold both in parked_tabs, so a
 * switch parks one tab and then shows another. Pages are made on request through a posted message.
 * Once making one for the current tab has failed, navigation fetches page text on a thread and the
 * answer comes back as a message. Handlers ask for redraws and focus through the frame, and the
 * tab summaries are rebuilt just when their sources change.
 */
#include "app/src/views/browser/browser_feature.h"

#include "app/src/browser/browser_url.h"
#include "app/src/browser/page_history.h"
#include "app/src/browser/page_viewport.h"
#include "app/src/model/app_model.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace app {

namespace {

BrowserState& current_state(BrowserFrame& f) {
  if (!f.model.browser) f.model.browser = BrowserState{};
  return *f.model.browser;
}

// Tells "no address given" from "bad address" through `error`: both return an empty optional, but
// just the second fills the text, so callers must look at `error` first.
std::optional<std::string> normalized(const std::optional<std::string>& url, std::string& error) {
  if (!url) return std::nullopt;
  auto n = normalize_browser_url(*url);
  if (!n) {
    error = n.error();
    return std::nullopt;
  }
  return *n;
}

bool in_order(const BrowserTabs& tabs, std::uint64_t tab) {
  return std::ranges::find(tabs.tab_order, tab) != tabs.tab_order.end();
}

// The pending set keeps a second MakeWeb from being posted for a tab while one is on its way;
// apply_made_page takes the tab off again.
void post_make_web(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab) {
  if (!b.pending_pages.insert(tab).second) return;
  send_app_message(f.sender, message::MakeWeb{tab});
}

}  // namespace

// Leaves the model without a browser state and current_tab still naming the parked tab, so
// show_browser_tab must follow before anything looks the current tab up.
void park_current_tab(BrowserTabs& b, BrowserFrame& f) {
  BrowserState state = std::exchange(f.model.browser, std::nullopt).value_or(BrowserState{});
  PageHandle page = std::exchange(b.current_page, nullptr);
  // The page is told to hide before it is parked, since no pane will place it while another tab is
  // shown.
  if (page) place_browser_page(*page, std::nullopt, false);
  b.parked_tabs.insert_or_assign(b.current_tab, ParkedTab{std::move(state), std::move(page)});
}

// Expects the old current tab to be parked or closed already: its state and page are overwritten
// here. A tab with no parked entry, such as a new one, starts with an empty state and no page.
void show_browser_tab(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab) {
  std::optional<ParkedTab> parked;
  if (const auto it = b.parked_tabs.find(tab); it != b.parked_tabs.end()) {
    parked = std::move(it->second);
    b.parked_tabs.erase(it);
  }
  b.current_tab = tab;
  if (const auto it = b.tab_sessions.find(tab); it != b.tab_sessions.end())
    b.remembered_tabs[it->second] = tab;
  b.address_synced = false;
  f.model.browser = parked ? std::move(parked->state) : BrowserState{};
  b.current_page = parked ? std::move(parked->page) : nullptr;
  f.asks.redraw = true;
}

// The current tab is not looked for among the parked ones, because its page is held in
// current_page. An unknown tab and a tab without a page both give null.
PageHandle browser_page_of_tab(const BrowserTabs& b, std::uint64_t tab) {
  if (tab == b.current_tab) return b.current_page;
  const auto it = b.parked_tabs.find(tab);
  return it == b.parked_tabs.end() ? nullptr : it->second.page;
}

const BrowserState* browser_tab_state(const BrowserTabs& b, const AppModel& model,
                                      std::uint64_t tab) {
  if (tab == b.current_tab) return model.browser ? &*model.browser : nullptr;
  const auto it = b.parked_tabs.find(tab);
  return it == b.parked_tabs.end() ? nullptr : &it->second.state;
}

BrowserState* browser_tab_model(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab) {
  if (tab == b.current_tab) return &current_state(f);
  const auto it = b.parked_tabs.find(tab);
  return it == b.parked_tabs.end() ? nullptr : &it->second.state;
}

// A bad address is refused before the pane opens or the state changes. In page mode the address is
// stored and loaded if a page exists; in text mode the navigation starts a fetch.
std::expected<void, std::string> navigate_browser_tab(BrowserTabs& b, BrowserFrame& f,
                                                      std::optional<std::string> url) {
  std::string error;
  const std::optional<std::string> address = normalized(url, error);
  if (!error.empty()) return std::unexpected(error);
  f.model.panes.right = "browser";
  f.asks.redraw = true;
  BrowserState& state = current_state(f);
  if (!b.page_failure) {
    // No address means just "show the pane", which has been asked for above.
    if (!address) return {};
    browser_tab_navigate(state, *address);
    b.address_synced = false;
    if (b.current_page) load_page(*b.current_page, *address);
    return {};
  }
  std::string target;
  if (address) {
    target = *address;
  } else {
    // In text mode a tab that has an address keeps it when none is given; a blank tab falls back
    // to the local address below.
    if (!state.url.empty()) return {};
    target = "http://localhost:3000";
  }
  // The navigation is made first, as the argument, so the fetch reads the new address from the
  // model.
  start_page_text_fetch(b, f, browser_tab_navigate(state, std::move(target)));
  return {};
}

// The tab limit and the address are both checked before anything is parked, so a refusal leaves
// the tabs as they were.
std::expected<void, std::string> open_browser_tab(BrowserTabs& b, BrowserFrame& f,
                                                  std::optional<std::string> url) {
  if (browser_tabs_full(b)) return std::unexpected(std::string(kTabCapText));
  std::string error;
  const std::optional<std::string> address = normalized(url, error);
  if (!error.empty()) return std::unexpected(error);
  const std::uint64_t previous = b.current_tab;
  park_current_tab(b, f);
  const std::uint64_t id = b.next_tab_id++;
  const auto at = std::ranges::find(b.tab_order, previous);
  // The new tab goes right after the one it was opened from: with order 1, 2, 3 and tab 1 current,
  // tab 4 gives 1, 4, 2, 3. If the previous tab is not in the order, it goes last.
  b.tab_order.insert(at == b.tab_order.end() ? at : at + 1, id);
  // Must be set before the tab is shown: showing reads it to remember this tab as the session's
  // last one.
  b.tab_sessions[id] = b.browser_session;
  show_browser_tab(b, f, id);
  f.model.panes.right = "browser";
  if (address) return navigate_browser_tab(b, f, *address);
  f.asks.focus = "browser-url";
  return {};
}

std::expected<void, std::string> switch_browser_tab(BrowserTabs& b, BrowserFrame& f,
                                                    std::uint64_t tab) {
  if (!in_order(b, tab)) return std::unexpected(fmt::format("no browser tab {}", tab));
  const auto it = b.tab_sessions.find(tab);
  // Tabs of other sessions share tab_order, so being in the order is not enough to be shown.
  if (it == b.tab_sessions.end() || it->second != b.browser_session)
    return std::unexpected(fmt::format("browser tab {} is another session's", tab));
  if (tab != b.current_tab) {
    park_current_tab(b, f);
    show_browser_tab(b, f, tab);
  }
  f.model.panes.right = "browser";
  f.asks.redraw = true;
  return {};
}

std::expected<void, std::string> close_browser_tab(BrowserTabs& b, BrowserFrame& f,
                                                   std::uint64_t tab) {
  const auto found = std::ranges::find(b.tab_order, tab);
  if (found == b.tab_order.end()) return std::unexpected(fmt::format("no browser tab {}", tab));
  // After the erase this index names the tab that followed the closed one, which is where the
  // search for a successor starts.
  const auto position = static_cast<std::size_t>(found - b.tab_order.begin());
  b.tab_order.erase(found);
  std::string key;
  if (const auto it = b.tab_sessions.find(tab); it != b.tab_sessions.end()) {
    key = it->second;
    b.tab_sessions.erase(it);
  }
  std::erase_if(b.remembered_tabs, [&](const auto& entry) { return entry.second == tab; });
  b.tab_viewports.erase(tab);
  // Closing a tab makes room, so the notice about a window refused for the tab limit goes away.
  b.window_refused = false;
  f.asks.redraw = true;
  // Its page ends now, whoever else still holds it.
  if (const PageHandle page = browser_page_of_tab(b, tab)) close_page(*page);
  if (tab != b.current_tab) {
    b.parked_tabs.erase(tab);
    return {};
  }
  b.current_page = nullptr;
  f.model.browser.reset();
  auto same_key = [&](std::uint64_t t) {
    const auto it = b.tab_sessions.find(t);
    return it != b.tab_sessions.end() && it->second == key;
  };
  std::optional<std::uint64_t> next;
  // The nearest tab to the right in the same session comes first, then the nearest to the left.
  // Closing 2 in 1, 2, 3 tries 3, then 1. If neither belongs to the session, a tab is added for
  // it.
  for (std::size_t i = position; i < b.tab_order.size() && !next; ++i)
    if (same_key(b.tab_order[i])) next = b.tab_order[i];
  for (std::size_t i = position; i > 0 && !next; --i)
    if (same_key(b.tab_order[i - 1])) next = b.tab_order[i - 1];
  show_browser_tab(b, f, next ? *next : add_browser_tab(b, key));
  return {};
}

void close_session_tabs(BrowserTabs& b, BrowserFrame& f, const std::string& session_id) {
  sync_browser_to_active_session(b, f);
  for (const std::uint64_t tab : tabs_of_session(b, session_id)) (void)close_browser_tab(b, f, tab);
}

void set_tab_viewport(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab,
                      std::optional<TabViewport> viewport) {
  if (viewport)
    b.tab_viewports[tab] = *viewport;
  else
    b.tab_viewports.erase(tab);
  f.asks.redraw = true;
  // A tab without a page keeps the size in tab_viewports, and apply_made_page hands it over once
  // the page is made.
  if (const PageHandle page = browser_page_of_tab(b, tab)) apply_page_viewport(*page, viewport);
}

void browser_go_back_or_forward(BrowserTabs& b, BrowserFrame& f, HistoryStep step) {
  // A live page moves in its own history. In text mode the tab's state keeps the history and a
  // step may need a new fetch. In page mode with no page yet, nothing happens.
  if (!b.page_failure && b.current_page) {
    BrowserPage& page = *b.current_page;
    if (step == HistoryStep::Reload) {
      reload_page(page);
    } else if (step == HistoryStep::Back) {
      page_history_back(page);
    } else {
      page_history_forward(page);
    }
    return;
  }
  if (!b.page_failure || !f.model.browser) return;
  BrowserState& state = *f.model.browser;
  std::optional<std::uint64_t> navigation;
  switch (step) {
    case HistoryStep::Back: navigation = browser_tab_go_back(state); break;
    case HistoryStep::Forward: navigation = browser_tab_go_forward(state); break;
    case HistoryStep::Reload: navigation = browser_tab_load_url(state, state.url); break;
  }
  if (navigation) start_page_text_fetch(b, f, *navigation);
}

void ensure_tab_page(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab) {
  const BrowserState* state = browser_tab_state(b, f.model, tab);
  if (!state || state->url.empty() || browser_page_of_tab(b, tab) || b.page_failure) return;
  post_make_web(b, f, tab);
}

void ensure_current_page(BrowserTabs& b, BrowserFrame& f) { ensure_tab_page(b, f, b.current_tab); }

// A failure for the current tab sets page_failure and loads its address as text. A failure for
// another tab is just logged, so its page can be asked for again.
void apply_made_page(BrowserTabs& b, BrowserFrame& f, std::uint64_t tab,
                     std::expected<PageHandle, std::string> made) {
  b.pending_pages.erase(tab);
  f.asks.redraw = true;
  if (!made) {
    std::fputs(fmt::format("no page could be made: {}\n", made.error()).c_str(), stderr);
    if (tab == b.current_tab && f.model.browser) {
      b.page_failure = made.error();
      BrowserState& state = *f.model.browser;
      start_page_text_fetch(b, f, browser_tab_load_url(state, state.url));
    }
    return;
  }
  PageHandle page = std::move(*made);
  // Set before the page is stored, so that its first placing already uses the size chosen for the
  // tab.
  if (const auto v = b.tab_viewports.find(tab); v != b.tab_viewports.end())
    page->viewport = v->second;
  if (tab == b.current_tab) {
    if (!b.current_page) b.current_page = std::move(page);
    return;
  }
  // A tab closed while its page was being made has no parked entry, and a tab that got a page
  // meanwhile keeps that one; in both cases the new handle is not stored.
  if (const auto it = b.parked_tabs.find(tab); it != b.parked_tabs.end() && !it->second.page)
    it->second.page = std::move(page);
}

void sync_browser_to_active_session(BrowserTabs& b, BrowserFrame& f) {
  static const std::string kNoSession;
  // Tabs opened with no active session belong to a key of their own; the static string lets the
  // reference bind without a copy.
  const std::string& key = f.model.active_session_id ? *f.model.active_session_id : kNoSession;
  if (key == b.browser_session) return;
  std::string previous = std::exchange(b.browser_session, key);
  b.remembered_tabs[previous] = b.current_tab;
  const std::optional<std::uint64_t> shown = remembered_or_last(b, key);
  park_current_tab(b, f);
  show_browser_tab(b, f, shown ? *shown : add_browser_tab(b, key));
  // Read after the old tab was parked, so the states of all these tabs can be found in
  // parked_tabs.
  const std::vector<std::uint64_t> left = tabs_of_session(b, previous);
  const bool kept = std::ranges::any_of(left, [&](std::uint64_t tab) {
    const auto it = b.parked_tabs.find(tab);
    return it != b.parked_tabs.end() && !it->second.state.url.empty();
  });
  // A session whose tabs are all blank leaves nothing behind. If tabs 4 and 5 have no address,
  // both go; if 5 has one, both stay and the session finds them again.
  if (!kept) {
    for (const std::uint64_t tab : left) {
      if (const PageHandle page = browser_page_of_tab(b, tab)) close_page(*page);
      std::erase(b.tab_order, tab);
      b.parked_tabs.erase(tab);
      b.tab_sessions.erase(tab);
      b.tab_viewports.erase(tab);
    }
    b.remembered_tabs.erase(previous);
  }
  b.address_synced = false;
}

namespace {

// Calls `fn(tab, state)` for each of the shown session's tabs in tab order, with the state its
// summary reads (none for a tab with none).
template <class Fn>
void for_each_shown_tab(const BrowserTabs& b, const AppModel& model, Fn&& fn) {
  for (const std::uint64_t tab : b.tab_order) {
    const auto key = b.tab_sessions.find(tab);
    if (key == b.tab_sessions.end() || key->second != b.browser_session) continue;
    fn(tab, browser_tab_state(b, model, tab));
  }
}

std::optional<TabViewport> viewport_of(const BrowserTabs& b, std::uint64_t tab) {
  const auto v = b.tab_viewports.find(tab);
  return v == b.tab_viewports.end() ? std::nullopt : std::optional(v->second);
}

bool same_source(const TabSummarySource& s, const BrowserTabs& b, std::uint64_t tab,
                 const BrowserState* state) {
  if (s.tab != tab || s.active != (tab == b.current_tab) || s.has_state != (state != nullptr))
    return false;
  if (state && (s.url != state->url || s.title != state->title)) return false;
  return s.viewport == viewport_of(b, tab);
}

// Whether the model's summaries are the ones made from what the shown tabs hold now.
bool summaries_hold(const BrowserTabs& b, const AppModel& model) {
  const TabSummaries& kept = b.summaries;
  // Catches a change made to the model's list itself, which the tab sources would not show.
  if (kept.made != model.browser_tabs) return false;
  std::size_t next = 0;
  bool same = true;
  for_each_shown_tab(b, model, [&](std::uint64_t tab, const BrowserState* state) {
    same = same && next < kept.sources.size() && same_source(kept.sources[next], b, tab, state);
    ++next;
  });
  // The count catches a list that became shorter: with three sources and two matching tabs, every
  // comparison holds but 2 is not 3.
  return same && next == kept.sources.size();
}

}  // namespace

std::vector<BrowserTab> browser_tab_infos(const BrowserTabs& b, const AppModel& model) {
  const std::optional<std::uint64_t> active = current_tab_of_session(b, b.browser_session);
  std::vector<BrowserTab> out;
  for_each_shown_tab(b, model, [&](std::uint64_t tab, const BrowserState* state) {
    BrowserTab info{.id = tab, .active = active == tab};
    if (state) {
      info.url = state->url;
      const std::string trimmed = platform::trim_ascii_space(state->title);
      // A blank title gives way to the address's host, and an empty host to "New tab" below.
      info.title = !trimmed.empty() ? trimmed : url_host(state->url);
    }
    if (info.title.empty()) info.title = "New tab";
    if (const auto v = b.tab_viewports.find(tab); v != b.tab_viewports.end())
      info.viewport = viewport_size_label(v->second.width, v->second.height);
    out.push_back(std::move(info));
  });
  return out;
}

void refresh_browser_tab_infos(BrowserTabs& b, BrowserFrame& f) {
  if (summaries_hold(b, f.model)) return;
  TabSummaries& kept = b.summaries;
  kept.sources.clear();
  for_each_shown_tab(b, f.model, [&](std::uint64_t tab, const BrowserState* state) {
    TabSummarySource source{.tab = tab,
                            .active = tab == b.current_tab,
                            .has_state = state != nullptr,
                            .viewport = viewport_of(b, tab)};
    if (state) {
      source.url = state->url;
      source.title = state->title;
    }
    kept.sources.push_back(std::move(source));
  });
  f.model.browser_tabs = browser_tab_infos(b, f.model);
  // A copy of what was just made, for the next call to compare the model with.
  kept.made = f.model.browser_tabs;
}

void start_page_text_fetch(BrowserTabs& b, BrowserFrame& f, std::uint64_t navigation) {
  if (!f.model.browser) return;
  std::string url = f.model.browser->url;
  b.address_synced = false;
  // The thread is detached and may outlive this call, so it owns copies of the sender and address
  // and touches no tab state; the answer returns as a message.
  std::thread([sender = f.sender, url = std::move(url), navigation] {
    send_app_message(sender, message::BrowserLoaded{navigation, fetch_page_text(url)});
  }).detach();
}

void apply_page_text(BrowserTabs& b, BrowserFrame& f, std::uint64_t navigation,
                     FetchResult result) {
  if (!f.model.browser) return;
  // When the result is not taken, the address field and the drawing are left alone.
  if (apply_fetched_page(*f.model.browser, navigation, std::move(result))) {
    b.address_synced = false;
    f.asks.redraw = true;
  }
}

}  // namespace app
