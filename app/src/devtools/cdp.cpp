#include "app/src/devtools/cdp.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/browser/browser_url.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/browser/tools/browser_tool_state.h"
#include "app/src/browser/tools/page_events.h"
#include "app/src/browser/tools/tool_runner.h"
#include "app/src/core/root.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_input.h"
#include "app/src/devtools/cdp_runtime.h"
#include "app/src/devtools/cdp_server.h"
#include "json/src/writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace app {

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kRetries = 400;

struct Request {
  json::Value id;
  std::optional<std::string> session_id;
  std::string method;
  json::Value params;
  std::uint64_t retry = 0;
};

Request read_request(const json::Value& r) {
  Request out;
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

const json::Value* param(const Request& r, std::string_view key) {
  return r.params.is_object() ? r.params.find(key) : nullptr;
}

json::Value object_of(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Value v = json::Value::object();
  for (const auto& [k, m] : members) v.set(k, m);
  return v;
}

CdpResult ok(json::Value v = json::Value::object()) { return CdpResult{std::move(v), ""}; }
CdpResult fail(std::string text) { return CdpResult{std::nullopt, std::move(text)}; }

bool tab_visible_to_session(const Root& root, std::uint64_t tab, const std::string& session) {
  const BrowserTabs& b = root.browser;
  if (std::ranges::find(b.tab_order, tab) == b.tab_order.end()) return false;
  const auto it = b.tab_sessions.find(tab);
  return it != b.tab_sessions.end() && it->second == session;
}

std::optional<std::uint64_t> target_of(const Request& r) {
  const json::Value* t = param(r, "targetId");
  if (!t || !t->is_string()) return std::nullopt;
  return parse_target_id(t->as_string());
}

json::Value info_of_tab(Root& root, std::uint64_t tab, bool attached) {
  std::string url, title;
  if (const BrowserState* s = browser_tab_model(root, tab)) {
    url = s->url;
    title = s->title;
  }
  std::optional<std::uint64_t> opener;
  if (const auto it = root.browser_tools.openers.find(tab); it != root.browser_tools.openers.end())
    opener = it->second;
  return target_info_json(tab, url, title, attached, opener);
}

bool is_attached(const Root& root, std::uint64_t tab) {
  return std::ranges::any_of(root.devtools.sessions,
                             [&](const auto& s) { return s.second.tab == tab; });
}

void retry_request(Root& root, std::uint64_t connection, json::Value request, std::uint64_t retry) {
  if (request.is_object()) request.set("_kvoRetry", retry + 1);
  post_after(root, 25ms, message::Cdp{connection, std::nullopt, std::move(request)});
}

// The tab's page, asked for when it has none; none yet means the request waits and comes back.
std::expected<PageHandle, std::string> page_for_tab(Root& root, std::uint64_t tab,
                                                    std::uint64_t retry) {
  if (PageHandle page = browser_page_of_tab(root, tab)) return page;
  if (retry >= kRetries)
    return std::unexpected(std::string("the built-in browser could not open a page in this tab"));
  BrowserTabs& b = root.browser;
  if (tab == b.current_tab) {
    BrowserState* model = browser_tab_model(root, tab);
    if (model->url.empty()) {
      browser_tab_navigate(*model, "about:blank");
      b.address_synced = false;
    }
    root.model.panes.right = "browser";
    ensure_current_page(root);
  } else if (const BrowserState* model = browser_tab_model(root, tab);
             model && !model->url.empty() && b.pending_pages.insert(tab).second) {
    send_app_message(root.sender, message::MakeWeb{tab});
  }
  root.dirty = true;
  return PageHandle{};
}

// Waits off the UI thread for a browser tool's one answer and sends it to the client as the
// request's result.
void answer_tool_call(std::shared_ptr<DevToolsOutbox> outbox, DevToolsReplyContext context,
                      ui::Receiver<json::Value> answers) {
  auto waker = std::make_shared<ui::Waker>();
  answers.set_waker(waker);
  std::optional<json::Value> got;
  while (!(got = answers.try_recv()) && !answers.closed())
    (void)waker->wait(std::chrono::seconds(1));
  CdpResult result = fail("the browser tool gave no answer");
  if (got) {
    const json::Value* okay = got->find("ok");
    if (okay && okay->is_bool() && okay->as_bool()) {
      json::Value r = std::move(*got);
      r.as_object().erase("ok");
      result = ok(std::move(r));
    } else if (const json::Value* e = got->find("error"); e && e->is_string()) {
      result = fail(e->as_string());
    }
  }
  if (outbox)
    send_to_connection(*outbox, context.connection,
                       cdp_response_message(context, std::move(result)));
}

void run_tool_call(Root& root, const Request& r, const DevToolsReplyContext& context,
                   std::uint64_t connection) {
  const json::Value* name = param(r, "name");
  if (!name || !name->is_string())
    return send_cdp_response(root, context, fail("orvo.tool needs a name"));
  const json::Value* given = param(r, "arguments");
  json::Value args = given && given->is_object() ? *given : json::Value::object();
  auto [reply, answers] = ui::channel<json::Value>();
  std::optional<std::string> session;
  if (const auto it = root.devtools.connection_sessions.find(connection);
      it != root.devtools.connection_sessions.end())
    session = it->second;
  std::thread(answer_tool_call, root.devtools.outbox, context, std::move(answers)).detach();
  send_app_message(root.sender, browser_tool_request(name->as_string(), std::move(args),
                                                     std::move(reply), session));
}

void run_target_method(Root& root, const Request& r, const DevToolsReplyContext& context,
                       std::uint64_t connection, const std::string& session,
                       std::optional<std::uint64_t> request_tab) {
  DevToolsState& d = root.devtools;
  const std::string& m = r.method;
  const bool in_active = session == root.model.active_session_id.value_or("");
  auto usable = [&](std::optional<std::uint64_t> tab) {
    return tab && tab_visible_to_session(root, *tab, session);
  };
  if (m == "Browser.getVersion") {
    return send_cdp_response(
        root, context,
        ok(object_of({{"protocolVersion", "1.3"},
                      {"product", "quelvarine built-in browser (WebView2)"},
                      {"revision", "0.1.3"},
                      {"userAgent",
                       "Mozilla/5.0 (Macintosh; Intel Mac OS X) AppleWebKit/605.1.15 (KHTML, "
                       "like Gecko) quelvarine"},
                      {"jsVersion", ""}})));
  }
  if (m == "Target.getTargets") {
    json::Value list = json::Value::array();
    for (const std::uint64_t tab : tabs_of_session(root.browser, session))
      list.push_back(info_of_tab(root, tab, is_attached(root, tab)));
    return send_cdp_response(root, context, ok(object_of({{"targetInfos", list}})));
  }
  if (m == "Target.getTargetInfo") {
    std::optional<std::uint64_t> tab = target_of(r);
    if (!tab) tab = request_tab;
    if (!usable(tab))
      return send_cdp_response(root, context, fail("No target with given id found"));
    return send_cdp_response(
        root, context,
        ok(object_of({{"targetInfo", info_of_tab(root, *tab, is_attached(root, *tab))}})));
  }
  if (m == "Target.setDiscoverTargets") {
    const json::Value* on = param(r, "discover");
    if (on && on->is_bool() && on->as_bool()) {
      d.discovering.insert(connection);
      emit_target_events(root);
      for (const std::uint64_t tab : tabs_of_session(root.browser, session))
        send_cdp_event(root, connection, "Target.targetCreated",
                       object_of({{"targetInfo", info_of_tab(root, tab, is_attached(root, tab))}}),
                       std::nullopt);
    } else {
      d.discovering.erase(connection);
    }
    return send_cdp_response(root, context, ok());
  }
  if (m == "Target.attachToTarget") {
    const std::optional<std::uint64_t> tab = target_of(r);
    if (!usable(tab))
      return send_cdp_response(root, context, fail("No target with given id found"));
    const std::string id = fmt::format("S{}-{}", ++d.next_id, *tab);
    d.sessions[id] = CdpSession{connection, *tab};
    send_cdp_event(root, connection, "Target.attachedToTarget",
                   object_of({{"sessionId", id},
                              {"targetInfo", info_of_tab(root, *tab, true)},
                              {"waitingForDebugger", false}}),
                   std::nullopt);
    return send_cdp_response(root, context, ok(object_of({{"sessionId", id}})));
  }
  if (m == "Target.detachFromTarget") {
    std::optional<std::string> id = r.session_id;
    if (const json::Value* s = param(r, "sessionId"); s && s->is_string()) id = s->as_string();
    const auto it = id ? d.sessions.find(*id) : d.sessions.end();
    if (it == d.sessions.end())
      return send_cdp_response(root, context, fail("No session with given id"));
    const CdpSession gone = it->second;
    d.sessions.erase(it);
    send_cdp_event(root, gone.connection, "Target.detachedFromTarget",
                   object_of({{"sessionId", *id}, {"targetId", fmt::format("tab-{}", gone.tab)}}),
                   std::nullopt);
    return send_cdp_response(root, context, ok());
  }
  if (m == "Target.activateTarget" || m == "Page.bringToFront") {
    std::optional<std::uint64_t> tab = target_of(r);
    if (!tab) tab = request_tab;
    if (!usable(tab))
      return send_cdp_response(root, context, fail("No target with given id found"));
    if (in_active) {
      (void)switch_browser_tab(root, *tab);
      root.model.panes.right = "browser";
    } else {
      root.browser.remembered_tabs[session] = *tab;
    }
    root.dirty = true;
    return send_cdp_response(root, context, ok());
  }
  if (m == "Target.closeTarget") {
    const std::optional<std::uint64_t> tab = target_of(r);
    if (!usable(tab))
      return send_cdp_response(root, context, fail("No target with given id found"));
    // Only a tab of the session in view closes; another session's tabs stay.
    bool closed = false;
    if (in_active) {
      fail_load_waits_of_tab(root, *tab);
      closed = close_browser_tab(root, *tab).has_value();
    }
    emit_target_events(root);
    return send_cdp_response(root, context, ok(object_of({{"success", closed}})));
  }
  if (m == "Target.createTarget") {
    const json::Value* u = param(r, "url");
    const std::string url = u && u->is_string() ? u->as_string() : "about:blank";
    if (!is_navigable_url(url))
      return send_cdp_response(
          root, context,
          fail(fmt::format("the built-in browser opens http and https pages, not {}", url)));
    const json::Value* bg = param(r, "background");
    const bool background = bg && bg->is_bool() && bg->as_bool();
    std::uint64_t tab = 0;
    if (in_active) {
      const std::uint64_t previous = root.browser.current_tab;
      if (auto opened = open_browser_tab(root, std::nullopt); !opened)
        return send_cdp_response(root, context, fail(opened.error()));
      root.view.pending_focus.reset();
      tab = root.browser.current_tab;
      browser_tab_navigate(*browser_tab_model(root, tab), url);
      if (root.browser.current_page) root.browser.current_page->layer->load(url);
      if (background) (void)switch_browser_tab(root, previous);
    } else {
      tab = open_session_tab(root, session);
      browser_tab_navigate(*browser_tab_model(root, tab), url);
    }
    emit_target_events(root);
    root.dirty = true;
    return send_cdp_response(root, context,
                             ok(object_of({{"targetId", fmt::format("tab-{}", tab)}})));
  }
  send_cdp_error(root, context, m);
}

// Runtime and Input: where an evaluation runs and which page takes the input is decided here;
// the work is cdp_runtime's and cdp_input's.
void run_runtime_or_input(Root& root, const Request& r, const DevToolsReplyContext& context,
                          std::uint64_t connection, json::Value request, std::uint64_t tab) {
  const std::string& m = r.method;
  if (m == "Runtime.releaseObject" || m == "Runtime.releaseObjectGroup")
    return send_cdp_response(root, context, ok());
  std::optional<EvaluationTarget> target;
  if (is_runtime_method(m)) {
    auto found = evaluation_target(root.devtools, r.params, tab);
    if (!found) return send_cdp_response(root, context, fail(found.error()));
    target = *found;
    tab = target->tab;
  }
  auto page = page_for_tab(root, tab, r.retry);
  if (!page) return send_cdp_response(root, context, fail(page.error()));
  if (!*page) return retry_request(root, connection, std::move(request), r.retry);
  Root* at = &root;
  if (target)
    return evaluate_in_page(*page, m, r.params, target->world, target->context,
                            [at, context](CdpResult a) { send_cdp_response(*at, context, a); });
  if (m == "orvo.input") return play_input_events(root, *page, r.params, context);
  auto done = dispatch_input(*page, m, r.params);
  CdpResult answer = done ? ok() : fail(done.error());
  const json::Value* type = param(r, "type");
  if (type && type->is_string() && type->as_string() == "mouseMoved")
    return answer_after_frame(root, context, std::move(answer));
  send_cdp_response(root, context, std::move(answer));
}

void run_page_method(Root& root, const Request& r, const DevToolsReplyContext& context,
                     std::uint64_t connection, json::Value request, std::uint64_t tab) {
  const std::string& m = r.method;
  if (m == "Page.navigate") {
    const json::Value* u = param(r, "url");
    const std::string url = u && u->is_string() ? u->as_string() : "";
    if (!is_navigable_url(url))
      return send_cdp_response(
          root, context,
          fail(fmt::format("the built-in browser opens http and https pages, not {}", url)));
    if (BrowserState* model = browser_tab_model(root, tab)) browser_tab_navigate(*model, url);
    if (tab == root.browser.current_tab) root.browser.address_synced = false;
    if (PageHandle page = browser_page_of_tab(root, tab))
      page->layer->load(url);
    else
      (void)page_for_tab(root, tab, 0);
    for (const auto& [id, s] : root.devtools.sessions)
      if (s.tab == tab)
        send_cdp_event(root, s.connection, "Page.frameStartedLoading",
                       object_of({{"frameId", fmt::format("tab-{}", tab)}}), id);
    root.dirty = true;
    return send_cdp_response(root, context,
                             ok(object_of({{"frameId", fmt::format("tab-{}", tab)},
                                           {"loaderId", fmt::format("L{}", tab)}})));
  }
  if (m == "Page.getFrameTree") {
    std::string url;
    if (const BrowserState* s = browser_tab_model(root, tab)) url = s->url;
    return send_cdp_response(
        root, context,
        ok(object_of({{"frameTree", object_of({{"frame", frame_info_json(tab, url)}})}})));
  }
  if (is_runtime_method(m) || is_input_method(m))
    return run_runtime_or_input(root, r, context, connection, std::move(request), tab);
  static constexpr std::string_view kPageCalls[] = {"Page.captureScreenshot", "Page.reload"};
  if (std::ranges::find(kPageCalls, m) == std::end(kPageCalls))
    return send_cdp_error(root, context, m);
  auto page = page_for_tab(root, tab, r.retry);
  if (!page) return send_cdp_response(root, context, fail(page.error()));
  if (!*page) return retry_request(root, connection, std::move(request), r.retry);
  if (m == "Page.reload") {
    reload_page(**page);
    return send_cdp_response(root, context, ok());
  }
  // Pictures go to the page as they came; its answer is the client's.
  Root* at = &root;
  call_devtools_method(**page, m, r.params, [at, context](DevToolsAnswer a) {
    if (a.result) return send_cdp_response(*at, context, ok(std::move(*a.result)));
    send_cdp_response(*at, context, fail(a.error));
  });
}

}  // namespace

std::string chat_session_of_connection(const Root& root, std::uint64_t connection) {
  if (const auto it = root.devtools.connection_sessions.find(connection);
      it != root.devtools.connection_sessions.end())
    return it->second;
  return root.model.active_session_id.value_or("");
}

void handle_message(Root& root, message::Cdp& m) {
  handle_cdp_request(root, m.connection, m.session, std::move(m.request));
}

void handle_message(Root& root, message::CdpClosed& m) {
  DevToolsState& d = root.devtools;
  std::erase_if(d.sessions, [&](const auto& s) { return s.second.connection == m.connection; });
  d.discovering.erase(m.connection);
  d.connection_sessions.erase(m.connection);
}

void handle_cdp_request(Root& root, std::uint64_t connection,
                        const std::optional<std::string>& session_name, json::Value request) {
  DevToolsState& d = root.devtools;
  if (session_name) d.connection_sessions[connection] = *session_name;
  const Request r = read_request(request);
  const DevToolsReplyContext context{r.session_id, r.id, connection};
  if (root.browser.page_failure)
    return send_cdp_response(root, context,
                             fail("the built-in browser is not available on this system"));
  std::optional<std::uint64_t> tab;
  if (r.session_id) {
    const auto it = d.sessions.find(*r.session_id);
    const bool live =
        it != d.sessions.end() && it->second.connection == connection &&
        std::ranges::find(root.browser.tab_order, it->second.tab) != root.browser.tab_order.end();
    if (!live)
      return send_cdp_response(
          root, context, fail(fmt::format("Session with given id not found: {}", *r.session_id)));
    tab = it->second.tab;
  }
  const std::string session = chat_session_of_connection(root, connection);
  const std::string& m = r.method;
  if (m == "orvo.tool") return run_tool_call(root, r, context, connection);
  const bool browser_level =
      m.starts_with("Browser.") || m.starts_with("Target.") ||
      m == "Runtime.runIfWaitingForDebugger" || m == "Storage.clearDataForOrigin" ||
      m == "Storage.clearDataForStorageKey" || m == "Network.clearBrowserCache";
  if (m == "Runtime.runIfWaitingForDebugger" || m.starts_with("Storage.") ||
      m == "Network.clearBrowserCache")
    return send_cdp_response(root, context, ok());
  if (browser_level || (m == "Page.bringToFront" && tab))
    return run_target_method(root, r, context, connection, session, tab);
  if (!tab) return send_cdp_error(root, context, m);
  if (m.ends_with(".enable") || m.ends_with(".disable"))
    return send_cdp_response(root, context, ok());
  run_page_method(root, r, context, connection, std::move(request), *tab);
}

}  // namespace app
