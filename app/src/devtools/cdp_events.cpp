/*
 * Builds the endpoint's answers and events as JSON and hands each one to the outbox under the
 * number of the connection it is for. Senders that take a frame pass its outbox on to those that
 * take the outbox alone, so a message has the same shape either way. Tab changes are found by
 * comparing the present target list with the one remembered from the last comparison. Page loads
 * share a set of announced tabs, which keeps the start of one load from being told twice.
 */
#include "app/src/devtools/cdp_events.h"

#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/devtools/cdp_records.h"
#include "app/src/devtools/cdp_server.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

namespace app {

namespace {

// Without an outbox the message is dropped silently, so callers need not check for one.
void send(const std::shared_ptr<DevToolsOutbox>& outbox, std::uint64_t connection,
          const json::Value& message) {
  if (outbox) send_to_connection(*outbox, connection, message);
}

// Sends only to the discovering connections whose paired session equals `owner`. The event itself
// carries no `sessionId`, as it belongs to the connection and not to a session on a tab.
void broadcast(const DevToolsFrame& f, const std::string& owner, std::string_view method,
               const json::Value& params) {
  for (const auto& [connection, session] : discovering_connection_sessions(f))
    if (session == owner) send_cdp_event(f, connection, method, params, std::nullopt);
}

}  // namespace

// A result that holds a value becomes `result`; otherwise its error text goes out with code
// -32000. The client's own `id` is repeated, and `sessionId` is added only if the request came
// with one, so that the client can match the answer.
json::Value cdp_response_message(const DevToolsReplyContext& context, CdpResult result) {
  json::Value m = json::Value::object();
  m.set("id", context.id);
  if (result.value) {
    m.set("result", std::move(*result.value));
  } else {
    json::Value error = json::Value::object();
    error.set("code", -32000);
    error.set("message", std::move(result.error));
    m.set("error", std::move(error));
  }
  if (context.session_id) m.set("sessionId", *context.session_id);
  return m;
}

// For a method that nothing handles: code -32601 sets it apart from a known method that failed,
// which gets -32000 above.
json::Value cdp_error_message(const DevToolsReplyContext& context, std::string_view method) {
  json::Value m = json::Value::object();
  m.set("id", context.id);
  json::Value error = json::Value::object();
  error.set("code", -32601);
  error.set("message", fmt::format("'{}' wasn't found", method));
  m.set("error", std::move(error));
  if (context.session_id) m.set("sessionId", *context.session_id);
  return m;
}

json::Value cdp_event_message(std::string_view method, json::Value params,
                              const std::optional<std::string>& session_id) {
  json::Value m = json::Value::object();
  m.set("method", std::string(method));
  m.set("params", std::move(params));
  if (session_id) m.set("sessionId", *session_id);
  return m;
}

// Needs only the outbox, so an answer can be sent by code that holds the reply context but no
// frame.
void send_cdp_response(const std::shared_ptr<DevToolsOutbox>& outbox,
                       const DevToolsReplyContext& context, CdpResult result) {
  send(outbox, context.connection, cdp_response_message(context, std::move(result)));
}

void send_cdp_event(const std::shared_ptr<DevToolsOutbox>& outbox, std::uint64_t connection,
                    std::string_view method, json::Value params,
                    const std::optional<std::string>& session_id) {
  send(outbox, connection, cdp_event_message(method, std::move(params), session_id));
}

void send_cdp_response(const DevToolsFrame& f, const DevToolsReplyContext& context,
                       CdpResult result) {
  send_cdp_response(f.devtools.outbox, context, std::move(result));
}

void send_cdp_error(const DevToolsFrame& f, const DevToolsReplyContext& context,
                    std::string_view method) {
  send(f.devtools.outbox, context.connection, cdp_error_message(context, method));
}

void send_cdp_event(const DevToolsFrame& f, std::uint64_t connection, std::string_view method,
                    json::Value params, const std::optional<std::string>& session_id) {
  send_cdp_event(f.devtools.outbox, connection, method, std::move(params), session_id);
}

// An opening is described from the dialog the page holds at this moment, so call it while that
// dialog is still set; with no page or no dialog nothing is sent. A closing reads only `accepted`
// and `input`, since the dialog may be gone by then.
void send_page_dialog_events(DevToolsFrame& f, std::uint64_t tab, bool opened, bool accepted,
                             const std::string& input) {
  const auto on_tab = cdp_sessions_of_target(f.devtools.sessions, tab);
  if (on_tab.empty()) return;
  const std::string frame = target_id(tab);
  json::Value p = json::Value::object();
  if (opened) {
    const PageHandle page = browser_page_of_tab(f.tabs, tab);
    if (!page || !page->dialog) return;
    const PageDialog& d = *page->dialog;
    p.set("url", d.url);
    p.set("frameId", frame);
    p.set("message", d.message);
    p.set("type", d.kind);
    p.set("hasBrowserHandler", true);
    p.set("defaultPrompt", d.default_prompt);
  } else {
    p.set("frameId", frame);
    p.set("result", accepted);
    p.set("userInput", input);
  }
  const std::string_view method =
      opened ? "Page.javascriptDialogOpening" : "Page.javascriptDialogClosed";
  // `p` is passed by copy because each session on the tab gets the same parameters under its own
  // id.
  for (const auto& [id, connection] : on_tab) send_cdp_event(f, connection, method, p, id);
}

json::Value target_info_json(std::uint64_t tab, const std::string& url, const std::string& title,
                             bool attached, std::optional<std::uint64_t> opener) {
  json::Value v = json::Value::object();
  v.set("targetId", target_id(tab));
  v.set("type", "page");
  v.set("title", !title.empty() ? title : !url.empty() ? url : std::string("about:blank"));
  v.set("url", url.empty() ? std::string("about:blank") : url);
  v.set("attached", attached);
  v.set("canAccessOpener", false);
  v.set("browserContextId", "default");
  if (opener) v.set("openerId", target_id(*opener));
  return v;
}

json::Value frame_info_json(std::uint64_t tab, const std::string& url) {
  const std::string u = url.empty() ? std::string("about:blank") : url;
  std::string origin = u;
  std::size_t slashes = 0, at = 0;
  for (; at < u.size(); ++at)
    if (u[at] == '/' && ++slashes == 3) break;
  if (slashes == 3) origin = u.substr(0, at);
  json::Value v = json::Value::object();
  v.set("id", target_id(tab));
  // The loader id depends on the tab alone and must match the one `navigation_taken` answers with:
  // tab 7 has L7 in both.
  v.set("loaderId", fmt::format("L{}", tab));
  v.set("url", u);
  v.set("domainAndRegistry", "");
  v.set("securityOrigin", origin);
  v.set("mimeType", "text/html");
  v.set("secureContextType", "Secure");
  v.set("crossOriginIsolatedContextType", "NotIsolated");
  v.set("gatedAPIFeatures", json::Value::array());
  return v;
}

// Also serves as the id of the tab's main frame in the events and answers here. `parse_target_id`
// reads this form back, so the two must change together.
std::string target_id(std::uint64_t tab) { return fmt::format("tab-{}", tab); }

json::Value navigation_taken(std::uint64_t tab) {
  return object_of({{"frameId", target_id(tab)}, {"loaderId", fmt::format("L{}", tab)}});
}

// Carries `errorText` and no `loaderId`, as no document was loaded.
json::Value navigation_failed(std::uint64_t tab, std::string error_text) {
  return object_of({{"frameId", target_id(tab)}, {"errorText", std::move(error_text)}});
}

// Reads tab-7 as 7 and also takes a single plus sign, so tab-+7 is 7 too. No digits, a minus sign,
// trailing characters or a number past 64 bits give none.
std::optional<std::uint64_t> parse_target_id(std::string_view text) {
  if (!text.starts_with("tab-") || text.size() == 4) return std::nullopt;
  std::string_view digits = text.substr(4);
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

bool is_navigable_url(std::string_view url) {
  std::string lower(url);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "about:blank" || lower.starts_with("http://") || lower.starts_with("https://");
}

void emit_target_events(DevToolsFrame& f) {
  DevToolsState& d = f.devtools;
  // With no one listening the remembered list is left as it is, and the next call that has a
  // listener compares against that older list.
  if (d.discovering.empty() && d.sessions.empty()) return;
  std::vector<DevToolsTarget> now = all_cdp_targets(f);
  if (now == d.known_targets) return;
  // The new list is remembered before anything is sent, and the loops below work on `old` and
  // `now`.
  std::vector<DevToolsTarget> old = std::exchange(d.known_targets, now);
  for (const DevToolsTarget& t : now) {
    const auto was = std::ranges::find(old, t.tab, &DevToolsTarget::tab);
    const bool created = was == old.end();
    // Only a changed address or title is reported for a tab that was already known. `created` is
    // tested first because `was` points at nothing for a new tab.
    if (!created && was->url == t.url && was->title == t.title) continue;
    const std::optional<json::Value> info = target_info_of_page(f, t.tab);
    if (!info) continue;
    json::Value p = json::Value::object();
    p.set("targetInfo", *info);
    broadcast(f, t.session, created ? "Target.targetCreated" : "Target.targetInfoChanged", p);
  }
  for (const DevToolsTarget& t : old) {
    if (std::ranges::find(now, t.tab, &DevToolsTarget::tab) != now.end()) continue;
    // Sessions on a vanished tab are told they are detached before the tab is reported destroyed.
    // The loop walks the list the call returned, so erasing from `d.sessions` does not disturb it.
    for (const auto& [id, connection] : cdp_sessions_of_target(d.sessions, t.tab)) {
      json::Value p = json::Value::object();
      p.set("sessionId", id);
      p.set("targetId", target_id(t.tab));
      send_cdp_event(f, connection, "Target.detachedFromTarget", std::move(p), std::nullopt);
      d.sessions.erase(id);
    }
    // What else was kept for the tab goes with it, so no context or opener entry outlives its
    // target.
    std::erase_if(d.contexts, [&](const auto& c) { return c.second.tab == t.tab; });
    f.openers.erase(t.tab);
    json::Value p = json::Value::object();
    p.set("targetId", target_id(t.tab));
    broadcast(f, t.session, "Target.targetDestroyed", p);
  }
}

void announce_page_load(const std::shared_ptr<DevToolsOutbox>& outbox,
                        std::set<std::uint64_t>& announced,
                        const std::vector<std::pair<std::string, std::uint64_t>>& sessions,
                        std::uint64_t tab) {
  // The tab is marked even when it has no sessions; `send_page_load_events` takes the mark away
  // again.
  announced.insert(tab);
  for (const auto& [id, connection] : sessions) {
    json::Value p = json::Value::object();
    p.set("frameId", target_id(tab));
    send_cdp_event(outbox, connection, "Page.frameStartedLoading", std::move(p), id);
  }
}

void announce_page_load(DevToolsFrame& f, std::uint64_t tab) {
  announce_page_load(f.devtools.outbox, *f.devtools.announced_loads,
                     cdp_sessions_of_target(f.devtools.sessions, tab), tab);
}

void send_page_load_events(DevToolsFrame& f, std::uint64_t tab, bool finished,
                           const std::string& url) {
  // The mark is used up before the early return below, so it cannot silence the start event of a
  // later load.
  const bool announced = f.devtools.announced_loads->erase(tab) > 0;
  // Comes before the session check because a client's navigation may be waiting for its answer
  // even when no session is on the tab. That answer is thus dealt with ahead of the load events.
  page_navigation_committed(f, tab, finished, url);
  const auto on_tab = cdp_sessions_of_target(f.devtools.sessions, tab);
  if (on_tab.empty()) return;
  const std::string frame = target_id(tab);
  const double seconds =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // One stamp is taken for all sessions, in seconds since the system clock's epoch and never below
  // 0; a value that is not finite is sent as null.
  const json::Value stamp =
      std::isfinite(seconds) ? json::Value(std::max(seconds, 0.0)) : json::Value();
  for (const auto& [id, connection] : on_tab) {
    json::Value frame_only = json::Value::object();
    frame_only.set("frameId", frame);
    // A new document gives the start event, unless already announced, and then `frameNavigated`. A
    // finished load gives the three closing events, in the order content, load, stopped.
    if (!finished) {
      if (!announced) send_cdp_event(f, connection, "Page.frameStartedLoading", frame_only, id);
      json::Value p = json::Value::object();
      p.set("frame", frame_info_json(tab, url));
      p.set("type", "Navigation");
      send_cdp_event(f, connection, "Page.frameNavigated", std::move(p), id);
      continue;
    }
    json::Value t = json::Value::object();
    t.set("timestamp", stamp);
    send_cdp_event(f, connection, "Page.domContentEventFired", t, id);
    send_cdp_event(f, connection, "Page.loadEventFired", t, id);
    send_cdp_event(f, connection, "Page.frameStoppedLoading", frame_only, id);
  }
}

}  // namespace app
