// The Target and Browser domains: the tabs of a connection's session as page targets, flat
// DevTools sessions on them, and opening, closing and showing tabs.
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/devtools/cdp_handler.h"
#include "app/src/devtools/cdp_records.h"
#include "app/src/model/app_model.h"
#include "app/src/values/app_version.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

constexpr std::string_view kNoTarget = "No target with given id found";

// None covers an absent id, one that is not a string and one that does not parse, so a caller that
// must tell these apart looks at the parameter itself, as `Target.getTargetInfo` does.
std::optional<std::uint64_t> target_of(const DevToolsRequest& r) {
  const json::Value* t = param(r, "targetId");
  if (!t || !t->is_string()) return std::nullopt;
  return parse_target_id(t->as_string());
}

// Returns nothing, so a handler can write `return answer(...)` to reply and leave in one
// statement. Each path through a handler has to reach one reply, or the client is left waiting for
// its request id.
void answer(DevToolsFrame& f, const DevToolsReplyContext& context, CdpResult result) {
  send_cdp_response(f, context, std::move(result));
}

void version(DevToolsFrame& f, const DevToolsRequest&, const DevToolsReplyContext& c) {
  answer(f, c,
         ok(object_of({{"protocolVersion", "1.3"},
                       {"product", "quelvarine built-in browser (WebView2)"},
                       {"revision", std::string(kAppVersion)},
                       {"userAgent",
                        "Mozilla/5.0 (Macintosh; Intel Mac OS X) AppleWebKit/605.1.15 (KHTML, "
                        "like Gecko) quelvarine"},
                       {"jsVersion", ""}})));
}

void get_targets(DevToolsFrame& f, const DevToolsRequest&, const DevToolsReplyContext& c) {
  answer(f, c,
         ok(object_of(
             {{"targetInfos", target_info_list(f, cdp_targets_of_connection(f, c.connection))}})));
}

// A `discover` that is missing or not a boolean counts as false and ends the subscription.
void set_discover_targets(DevToolsFrame& f, const DevToolsRequest& r,
                          const DevToolsReplyContext& c) {
  DevToolsState& d = f.devtools;
  const json::Value* on = param(r, "discover");
  if (!on || !on->is_bool() || !on->as_bool()) {
    d.discovering.erase(c.connection);
    return answer(f, c, ok());
  }
  d.discovering.insert(c.connection);
  // What changed before now is not news to anyone: the list starts from here.
  d.known_targets = all_cdp_targets(f);
  // The tabs that exist already are announced before the answer goes out, limited to those this
  // connection may see. A tab with no target info is passed over.
  for (const DevToolsTarget& t : cdp_targets_of_connection(f, c.connection))
    if (std::optional<json::Value> info = target_info_of_page(f, t.tab))
      send_cdp_event(f, c.connection, "Target.targetCreated",
                     object_of({{"targetInfo", std::move(*info)}}), std::nullopt);
  answer(f, c, ok());
}

// Attaching to the same tab twice gives two independent sessions, since the id comes from a
// counter and not from the tab alone.
void attach_to_target(DevToolsFrame& f, const DevToolsRequest& r, const DevToolsReplyContext& c,
                      const std::string& session) {
  DevToolsState& d = f.devtools;
  const std::optional<std::uint64_t> tab = target_of(r);
  if (!tab || !tab_visible_to_session(f.tabs, *tab, session))
    return answer(f, c, fail(std::string(kNoTarget)));
  // With `next_id` at 6 and tab 3 the id is "S7-3": the counter keeps it unique, the tab number
  // only makes it readable.
  const std::string id = fmt::format("S{}-{}", ++d.next_id, *tab);
  d.sessions[id] = CdpSession{c.connection, *tab};
  // The event carrying the new session id goes out ahead of the reply. Without target info the
  // event is left out, but the session stands and the reply still names it.
  if (std::optional<json::Value> info = target_info_of_page(f, *tab))
    send_cdp_event(
        f, c.connection, "Target.attachedToTarget",
        object_of(
            {{"sessionId", id}, {"targetInfo", std::move(*info)}, {"waitingForDebugger", false}}),
        std::nullopt);
  answer(f, c, ok(object_of({{"sessionId", id}})));
}

void detach_from_target(DevToolsFrame& f, const DevToolsRequest& r, const DevToolsReplyContext& c) {
  DevToolsState& d = f.devtools;
  std::optional<std::string> id = r.session_id;
  // A `sessionId` among the params wins over the session the request itself was sent on.
  if (const json::Value* s = param(r, "sessionId"); s && s->is_string()) id = s->as_string();
  // Only the connection that attached a session may end it.
  const auto it = id ? d.sessions.find(*id) : d.sessions.end();
  // A session held by another connection gets the same answer as one that does not exist.
  if (it == d.sessions.end() || it->second.connection != c.connection)
    return answer(f, c, fail("No session with given id"));
  // Copied because erasing invalidates `it`, while the event below still needs the connection and
  // the tab.
  const CdpSession gone = it->second;
  d.sessions.erase(it);
  send_cdp_event(f, gone.connection, "Target.detachedFromTarget",
                 object_of({{"sessionId", *id}, {"targetId", target_id(gone.tab)}}), std::nullopt);
  answer(f, c, ok());
}

// Serves both `Target.activateTarget` and `Page.bringToFront`. A target named in the params comes
// first, then the tab of the session the request came on.
void activate_target(DevToolsFrame& f, const DevToolsRequest& r, const DevToolsReplyContext& c,
                     const std::string& session, std::optional<std::uint64_t> request_tab) {
  std::optional<std::uint64_t> tab = target_of(r);
  if (!tab) tab = request_tab;
  if (!tab || !tab_visible_to_session(f.tabs, *tab, session))
    return answer(f, c, fail(std::string(kNoTarget)));
  // With no session in view the comparison is against the empty string, so a connection whose
  // session is empty then counts as the one in view.
  if (session == f.browser.model.active_session_id.value_or("")) {
    (void)switch_browser_tab(f.tabs, f.browser, *tab);
    f.browser.model.panes.right = "browser";
  } else {
    // The person is looking at another session, so the view stays as it is and the tab is only
    // noted as that session's choice.
    f.tabs.remembered_tabs[session] = *tab;
  }
  f.browser.asks.redraw = true;
  answer(f, c, ok());
}

void close_target(DevToolsFrame& f, const DevToolsRequest& r, const DevToolsReplyContext& c,
                  const std::string& session) {
  const std::optional<std::uint64_t> tab = target_of(r);
  if (!tab || !tab_visible_to_session(f.tabs, *tab, session))
    return answer(f, c, fail(std::string(kNoTarget)));
  // Only a tab of the session in view closes; another session's tabs stay.
  bool closed = false;
  if (session == f.browser.model.active_session_id.value_or("")) {
    f.closed_tabs.push_back(*tab);
    closed = close_browser_tab(f.tabs, f.browser, *tab).has_value();
  }
  emit_target_events(f);
  f.browser.asks.redraw = true;
  // A visible tab that did not close is still a successful reply, with `success` false; the error
  // is kept for tabs the session cannot see.
  answer(f, c, ok(object_of({{"success", closed}})));
}

void create_target(DevToolsFrame& f, const DevToolsRequest& r, const DevToolsReplyContext& c,
                   const std::string& session) {
  const json::Value* u = param(r, "url");
  // A `url` that is not a string is treated like a missing one, not refused.
  const std::string url = u && u->is_string() ? u->as_string() : "about:blank";
  if (!is_navigable_url(url))
    return answer(
        f, c, fail(fmt::format("the built-in browser opens http and https pages, not {}", url)));
  const json::Value* bg = param(r, "background");
  const bool background = bg && bg->is_bool() && bg->as_bool();
  BrowserTabs& b = f.tabs;
  std::uint64_t tab = 0;
  if (session == f.browser.model.active_session_id.value_or("")) {
    // Read before opening, because opening makes the new tab current and the number to return to
    // would be lost.
    const std::uint64_t previous = b.current_tab;
    if (auto opened = open_browser_tab(b, f.browser, std::nullopt); !opened)
      return answer(f, c, fail(opened.error()));
    // A tab opened for a client does not take the person's keyboard.
    f.keep_keyboard = true;
    tab = b.current_tab;
    navigate_tab(f, tab, url);
    // A background tab is current for a moment: it is opened, navigated, and only then is the
    // earlier tab brought back.
    if (background) (void)switch_browser_tab(b, f.browser, previous);
  } else {
    // No tab is opened in view on this path, so the cap is checked here; on the other path
    // `open_browser_tab` reports its own failure.
    if (browser_tabs_full(b)) return answer(f, c, fail(std::string(kTabCapText)));
    tab = add_browser_tab(b, session);
    // The entry is made before `navigate_tab`, which looks the tab's model and page up by number.
    b.parked_tabs.insert_or_assign(tab, ParkedTab{BrowserState{}, nullptr});
    navigate_tab(f, tab, url);
    if (!background) b.remembered_tabs[session] = tab;
  }
  emit_target_events(f);
  f.browser.asks.redraw = true;
  answer(f, c, ok(object_of({{"targetId", target_id(tab)}})));
}

}  // namespace

// Each name here has a branch in `run_target_method`; a name added to one needs its counterpart in
// the other. The match is exact, including case.
bool is_browser_level_method(std::string_view m) {
  static constexpr std::string_view kMethods[] = {
      "Browser.close",
      "Browser.getVersion",
      "Browser.grantPermissions",
      "Browser.resetPermissions",
      "Browser.setDownloadBehavior",
      "Target.activateTarget",
      "Target.attachToTarget",
      "Target.closeTarget",
      "Target.createBrowserContext",
      "Target.createTarget",
      "Target.detachFromTarget",
      "Target.disposeBrowserContext",
      "Target.getBrowserContexts",
      "Target.getTargetInfo",
      "Target.getTargets",
      "Target.setAutoAttach",
      "Target.setDiscoverTargets",
      "Runtime.runIfWaitingForDebugger",
      "Storage.clearDataForOrigin",
      "Storage.clearDataForStorageKey",
      "Network.clearBrowserCache",
      "Page.bringToFront",
  };
  return std::ranges::find(kMethods, m) != std::end(kMethods);
}

// A tab without a model is ignored. The address bar is marked out of date only when the tab is the
// current one, since it shows no other tab's address.
void set_tab_address(DevToolsFrame& f, std::uint64_t tab, const std::string& url) {
  if (BrowserState* model = browser_tab_model(f.tabs, f.browser, tab)) {
    browser_tab_navigate(*model, url);
    if (tab == f.tabs.current_tab) f.tabs.address_synced = false;
  }
}

// The model takes the address even when the tab has no page yet; the load is skipped then, but
// still announced.
void navigate_tab(DevToolsFrame& f, std::uint64_t tab, const std::string& url) {
  set_tab_address(f, tab, url);
  if (PageHandle page = browser_page_of_tab(f.tabs, tab)) load_page(*page, url);
  announce_page_load(f, tab);
}

// The chat session is looked up anew for each request, and the handlers below use it to decide
// which tabs the client may touch.
void run_target_method(DevToolsFrame& f, const DevToolsRequest& r, const DevToolsReplyContext& c,
                       std::optional<std::uint64_t> request_tab) {
  const std::string session = chat_session_of_connection(f, c.connection);
  const std::string& m = r.method;
  if (m == "Browser.getVersion") return version(f, r, c);
  // These are acknowledged with an empty result and change nothing: `Browser.close`, for one,
  // leaves the application running.
  if (m == "Browser.close" || m == "Browser.setDownloadBehavior" ||
      m == "Browser.grantPermissions" || m == "Browser.resetPermissions" ||
      m == "Target.setAutoAttach" || m == "Runtime.runIfWaitingForDebugger")
    return answer(f, c, ok());
  if (m == "Target.getBrowserContexts")
    return answer(f, c, ok(object_of({{"browserContextIds", json::Value::array()}})));
  if (m == "Target.createBrowserContext" || m == "Target.disposeBrowserContext")
    return answer(f, c, fail("the built-in browser has one profile: the app's"));
  if (m == "Storage.clearDataForOrigin" || m == "Storage.clearDataForStorageKey" ||
      m == "Network.clearBrowserCache")
    return answer(f, c, fail("the built-in browser's data is cleared from the app, not here"));
  if (m == "Target.getTargets") return get_targets(f, r, c);
  if (m == "Target.getTargetInfo") {
    std::optional<std::uint64_t> tab = target_of(r);
    if (!tab) tab = request_tab;
    // Only a request with neither a `targetId` nor a session gets this message. One with an
    // unusable `targetId` and no session falls through to the "no target" answer below.
    if (!tab && !param(r, "targetId"))
      return answer(f, c, fail("No targetId given, and no session to take the target from"));
    std::optional<json::Value> info;
    // A tab outside the session leaves `info` empty, so it is answered exactly like a tab that
    // does not exist.
    if (tab && tab_visible_to_session(f.tabs, *tab, session)) info = target_info_of_page(f, *tab);
    if (!info) return answer(f, c, fail(std::string(kNoTarget)));
    return answer(f, c, ok(object_of({{"targetInfo", std::move(*info)}})));
  }
  if (m == "Target.setDiscoverTargets") return set_discover_targets(f, r, c);
  if (m == "Target.attachToTarget") return attach_to_target(f, r, c, session);
  if (m == "Target.detachFromTarget") return detach_from_target(f, r, c);
  if (m == "Target.activateTarget") return activate_target(f, r, c, session, request_tab);
  if (m == "Page.bringToFront") {
    // Without a session it is a page method without its page.
    if (!request_tab) return send_cdp_error(f, c, m);
    return activate_target(f, r, c, session, request_tab);
  }
  if (m == "Target.closeTarget") return close_target(f, r, c, session);
  if (m == "Target.createTarget") return create_target(f, r, c, session);
  send_cdp_error(f, c, m);
}

}  // namespace app
