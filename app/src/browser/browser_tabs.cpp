/*
 * Keeps the books for tabs by changing BrowserState and BrowserTabs in place, without making or
 * loading a page itself. Each move through a tab's history ends in browser_tab_load_url, which
 * drops what the old page showed and hands out the next navigation number. A session key's tabs
 * are found by walking tab_order and looking up each id in tab_sessions, so a tab must be in both
 * to be found. The viewport helpers touch no state.
 */
#include "app/src/browser/browser_tabs.h"

#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace app {

// The histories are left alone here, so a caller must store the old address first: it is
// overwritten at once.
std::uint64_t browser_tab_load_url(BrowserState& state, std::string url) {
  state.url = std::move(url);
  state.title.clear();
  state.blocks.clear();
  state.message.reset();
  state.status = "loading";
  return ++state.navigation;
}

std::uint64_t browser_tab_navigate(BrowserState& state, std::string url) {
  // Loading the address already shown, or leaving an empty one, adds no back entry and keeps the
  // forward entries.
  if (!state.url.empty() && state.url != url) {
    state.back_history.push_back(state.url);
    state.forward_history.clear();
  }
  return browser_tab_load_url(state, std::move(url));
}

namespace {

// The two lists are this state's own histories, swapped by the two callers. With back [a, b] and c
// shown, going back loads b and leaves back [a] with c added to forward. An empty list changes
// nothing and uses up no navigation number.
std::optional<std::uint64_t> step(BrowserState& state, std::vector<std::string>& from,
                                  std::vector<std::string>& to) {
  if (from.empty()) return std::nullopt;
  std::string url = std::move(from.back());
  from.pop_back();
  to.push_back(state.url);
  return browser_tab_load_url(state, std::move(url));
}

}  // namespace

std::optional<std::uint64_t> browser_tab_go_back(BrowserState& state) {
  return step(state, state.back_history, state.forward_history);
}

std::optional<std::uint64_t> browser_tab_go_forward(BrowserState& state) {
  return step(state, state.forward_history, state.back_history);
}

std::vector<std::uint64_t> tabs_of_session(const BrowserTabs& tabs, std::string_view key) {
  std::vector<std::uint64_t> out;
  for (const std::uint64_t tab : tabs.tab_order)
    if (const auto it = tabs.tab_sessions.find(tab);
        it != tabs.tab_sessions.end() && it->second == key)
      out.push_back(tab);
  return out;
}

// The cap is not checked here, and the new tab does not become the current one.
std::uint64_t add_browser_tab(BrowserTabs& tabs, const std::string& key) {
  const std::uint64_t id = tabs.next_tab_id++;
  tabs.tab_order.push_back(id);
  tabs.tab_sessions[id] = key;
  return id;
}

bool browser_tabs_full(const BrowserTabs& tabs) { return tabs.tab_order.size() >= kMaxBrowserTabs; }

std::optional<std::uint64_t> remembered_or_last(const BrowserTabs& tabs, std::string_view key) {
  const std::vector<std::uint64_t> candidates = tabs_of_session(tabs, key);
  // A remembered id counts only while it is among the key's tabs: with tabs 3 and 5 and 4
  // remembered, the answer is 5.
  if (const auto it = tabs.remembered_tabs.find(std::string(key));
      it != tabs.remembered_tabs.end() &&
      std::ranges::find(candidates, it->second) != candidates.end())
    return it->second;
  if (candidates.empty()) return std::nullopt;
  return candidates.back();
}

std::optional<std::uint64_t> current_tab_of_session(const BrowserTabs& tabs, std::string_view key) {
  if (key == tabs.browser_session) return tabs.current_tab;
  return remembered_or_last(tabs, key);
}

void adopt_sessionless_tabs(BrowserTabs& b, const std::string& session_id) {
  for (auto& [tab, key] : b.tab_sessions)
    if (key.empty()) key = session_id;
  if (const auto it = b.remembered_tabs.find(""); it != b.remembered_tabs.end()) {
    // The tab is copied out first, as erasing the entry ends the iterator's use. It replaces what
    // the session itself had remembered.
    const std::uint64_t tab = it->second;
    b.remembered_tabs.erase(it);
    b.remembered_tabs[session_id] = tab;
  }
  if (b.browser_session.empty()) b.browser_session = session_id;
}

std::string viewport_size_label(double width, double height) {
  return fmt::format("{} × {}", static_cast<long long>(std::round(width)),
                     static_cast<long long>(std::round(height)));
}

std::optional<TabViewport> viewport_preset(std::string_view name) {
  // Blanks around the name do not count; blanks inside it make it no name.
  std::string n = platform::trim_ascii_space(name);
  for (char& c : n)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (n == "phone" || n == "mobile") return TabViewport{375, 812, true};
  if (n == "tablet") return TabViewport{768, 1024, false};
  if (n == "laptop") return TabViewport{1280, 800, false};
  if (n == "desktop") return TabViewport{1440, 900, false};
  return std::nullopt;
}

}  // namespace app
