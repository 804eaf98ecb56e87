#include "app/src/devtools/cdp_request.h"

#include "app/src/browser/page_viewport.h"
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/model/app_model.h"

#include <algorithm>

namespace app {

using namespace std::chrono_literals;

DevToolsRequest read_devtools_request(const json::Value& r) {
  DevToolsRequest out;
  out.params = json::Value::object();
  if (!r.is_object()) return out;
  if (const json::Value* v = r.find("id")) out.id = *v;
  if (const json::Value* v = r.find("sessionId"); v && v->is_string())
    out.session_id = v->as_string();
  if (const json::Value* v = r.find("method"); v && v->is_string()) out.method = v->as_string();
  if (const json::Value* v = r.find("params")) out.params = *v;
  if (const json::Value* v = r.find("_kvoRetry"); v && v->is_u64()) out.retry = v->as_u64();
  return out;
}

const json::Value* param(const DevToolsRequest& r, std::string_view key) {
  return r.params.is_object() ? r.params.find(key) : nullptr;
}

json::Value object_of(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Value v = json::Value::object();
  for (const auto& [k, m] : members) v.set(k, m);
  return v;
}

bool tab_visible_to_session(const BrowserTabs& b, std::uint64_t tab, const std::string& session) {
  if (std::ranges::find(b.tab_order, tab) == b.tab_order.end()) return false;
  const auto it = b.tab_sessions.find(tab);
  return it != b.tab_sessions.end() && it->second == session;
}

std::expected<PageHandle, std::string> page_for_tab(DevToolsFrame& f, std::uint64_t tab,
                                                    std::uint64_t retry) {
  BrowserTabs& b = f.tabs;
  if (PageHandle page = browser_page_of_tab(b, tab)) return page;
  if (retry >= kPageRetries) return std::unexpected(std::string(kNoPageText));
  // A tab never given an address (the one the window starts with, one opened empty), shown or
  // not, opens the blank page: a client's call on any tab it lists is answered from its page.
  if (const BrowserState* state = browser_tab_state(b, f.browser.model, tab);
      !state || state->url.empty())
    set_tab_address(f, tab, "about:blank");
  if (tab == b.current_tab) f.browser.model.panes.right = "browser";
  ensure_tab_page(b, f.browser, tab);
  f.browser.asks.redraw = true;
  return browser_page_of_tab(b, tab);
}

std::expected<PageHandle, std::string> ready_page_for_tab(DevToolsFrame& f, std::uint64_t tab,
                                                          std::uint64_t retry) {
  auto page = page_for_tab(f, tab, retry);
  if (!page || !*page) return page;
  const PageHandle& p = *page;
  if (p->visible && !p->parked) return page;
  const auto owner = f.tabs.tab_sessions.find(tab);
  const std::string session = owner == f.tabs.tab_sessions.end() ? "" : owner->second;
  if (session == f.browser.model.active_session_id.value_or("")) {
    // Nothing a retry can change: the person's overlay stays until they close it.
    if (retry >= kPageRetries || f.pane_covered) return std::unexpected(std::string(kPageCovered));
    if (tab != f.tabs.current_tab)
      if (auto switched = switch_browser_tab(f.tabs, f.browser, tab); !switched)
        return std::unexpected(switched.error());
    f.browser.model.panes.right = "browser";
    show_page_in_pane(f);
    f.browser.asks.redraw = true;
    return page_if_visible(browser_page_of_tab(f.tabs, tab));
  }
  // Another session's page keeps rendering where no one sees it.
  park_page_offscreen(*p);
  return page;
}

void show_page_in_pane(DevToolsFrame& f) {
  const PageHandle& page = f.tabs.current_page;
  if (!page) return;
  const bool show = f.browser.model.panes.right == "browser" && !f.pane_covered;
  std::optional<PageBounds> bounds = page->pane_bounds;
  if (!bounds) bounds = last_pane_bounds();
  if (bounds) place_browser_page(*page, bounds, show);
}

PageHandle page_if_visible(const PageHandle& page) {
  return page && page->visible && !page->parked ? page : PageHandle{};
}

void retry_cdp_request(DevToolsFrame& f, std::uint64_t connection, json::Value request,
                       std::uint64_t retry) {
  if (request.is_object()) request.set("_kvoRetry", retry + 1);
  post_after(f, 25ms, message::Cdp{connection, std::nullopt, std::move(request)});
}

void reply_after_frame(DevToolsFrame& f, DevToolsReplyContext context, CdpResult result) {
  run_after(f, 16ms,
            [context = std::move(context), result = std::move(result)](DevToolsFrame& at) mutable {
              send_cdp_response(at, context, std::move(result));
            });
}

}  // namespace app
