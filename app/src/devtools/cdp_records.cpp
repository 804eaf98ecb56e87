#include "app/src/devtools/cdp_records.h"

#include "app/src/browser/browser_tabs.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/devtools/cdp_handler.h"
#include "app/src/model/app_model.h"

#include <algorithm>

namespace app {

namespace {

const BrowserState* page_record(const DevToolsFrame& f, std::uint64_t tab) {
  const BrowserTabs& b = f.tabs;
  if (tab == b.current_tab && f.browser.model.browser) return &*f.browser.model.browser;
  if (const auto it = b.parked_tabs.find(tab); it != b.parked_tabs.end()) return &it->second.state;
  return nullptr;
}

double number_of(const json::Value& metrics, std::string_view key) {
  const json::Value* v = metrics.is_object() ? metrics.find(key) : nullptr;
  return v && v->is_number() ? v->to_f64() : 0.0;
}

}  // namespace

std::vector<DevToolsTarget> cdp_target_records(const DevToolsFrame& f,
                                               const std::vector<std::uint64_t>& tabs) {
  std::vector<DevToolsTarget> out;
  out.reserve(tabs.size());
  for (const std::uint64_t tab : tabs) {
    DevToolsTarget t{"about:blank", "", "", tab};
    if (const BrowserState* s = page_record(f, tab)) {
      if (!s->url.empty()) t.url = s->url;
      t.title = s->title;
    }
    if (const auto it = f.tabs.tab_sessions.find(tab); it != f.tabs.tab_sessions.end())
      t.session = it->second;
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<DevToolsTarget> all_cdp_targets(const DevToolsFrame& f) {
  std::vector<DevToolsTarget> all = cdp_target_records(f, f.tabs.tab_order);
  std::ranges::stable_partition(all, [&](const DevToolsTarget& t) {
    return current_tab_of_session(f.tabs, t.session) != t.tab;
  });
  return all;
}

std::vector<DevToolsTarget> cdp_targets_of_connection(const DevToolsFrame& f,
                                                      std::uint64_t connection) {
  std::vector<DevToolsTarget> all = all_cdp_targets(f);
  const std::string session = chat_session_of_connection(f, connection);
  std::erase_if(all, [&](const DevToolsTarget& t) { return t.session != session; });
  return all;
}

std::optional<DevToolsTarget> find_target_of_page(std::vector<DevToolsTarget> records,
                                                  std::uint64_t tab) {
  const auto it = std::ranges::find(records, tab, &DevToolsTarget::tab);
  if (it == records.end()) return std::nullopt;
  return std::move(*it);
}

std::optional<json::Value> target_info_of_page(const DevToolsFrame& f, std::uint64_t tab) {
  const std::optional<DevToolsTarget> t = find_target_of_page(all_cdp_targets(f), tab);
  if (!t) return std::nullopt;
  const bool attached = !cdp_sessions_of_target(f.devtools.sessions, tab).empty();
  std::optional<std::uint64_t> opener;
  if (const auto it = f.openers.find(tab); it != f.openers.end()) opener = it->second;
  return target_info_json(tab, t->url, t->title, attached, opener);
}

json::Value target_info_list(const DevToolsFrame& f, const std::vector<DevToolsTarget>& records) {
  json::Value list = json::Value::array();
  for (const DevToolsTarget& t : records)
    if (std::optional<json::Value> info = target_info_of_page(f, t.tab))
      list.push_back(std::move(*info));
  return list;
}

std::vector<std::pair<std::string, std::uint64_t>> cdp_sessions_of_target(
    const std::map<std::string, CdpSession>& sessions, std::uint64_t tab) {
  std::vector<std::pair<std::string, std::uint64_t>> out;
  for (const auto& [id, s] : sessions)
    if (s.tab == tab) out.emplace_back(id, s.connection);
  return out;
}

std::vector<std::pair<std::uint64_t, std::string>> discovering_connection_sessions(
    const DevToolsFrame& f) {
  std::vector<std::pair<std::uint64_t, std::string>> out;
  for (const std::uint64_t connection : f.devtools.discovering)
    out.emplace_back(connection, chat_session_of_connection(f, connection));
  return out;
}

json::Value history_entries_json(const std::vector<HistoryEntry>& entries) {
  json::Value list = json::Value::array();
  std::uint64_t id = 0;
  for (const HistoryEntry& e : entries) {
    json::Value v = json::Value::object();
    v.set("id", id++);
    v.set("url", e.url);
    v.set("userTypedURL", e.url);
    v.set("title", e.title);
    v.set("transitionType", "typed");
    list.push_back(std::move(v));
  }
  return list;
}

json::Value viewport_geometry(const json::Value& metrics) {
  const double sx = number_of(metrics, "sx"), sy = number_of(metrics, "sy");
  const double vx = number_of(metrics, "vx"), vy = number_of(metrics, "vy");
  const double z = number_of(metrics, "z");
  json::Value layout = json::Value::object();
  layout.set("pageX", json::Value(sx));
  layout.set("pageY", json::Value(sy));
  layout.set("clientWidth", json::Value(number_of(metrics, "w")));
  layout.set("clientHeight", json::Value(number_of(metrics, "h")));
  json::Value visual = json::Value::object();
  visual.set("offsetX", json::Value(vx));
  visual.set("offsetY", json::Value(vy));
  visual.set("pageX", json::Value(sx + vx));
  visual.set("pageY", json::Value(sy + vy));
  visual.set("clientWidth", json::Value(number_of(metrics, "vw")));
  visual.set("clientHeight", json::Value(number_of(metrics, "vh")));
  visual.set("scale", z > 0 ? json::Value(z) : json::Value(1.0));
  visual.set("zoom", 1);
  json::Value content = json::Value::object();
  content.set("x", 0);
  content.set("y", 0);
  content.set("width", json::Value(number_of(metrics, "cw")));
  content.set("height", json::Value(number_of(metrics, "ch")));
  json::Value out = json::Value::object();
  out.set("layoutViewport", layout);
  out.set("visualViewport", visual);
  out.set("contentSize", content);
  out.set("cssLayoutViewport", std::move(layout));
  out.set("cssVisualViewport", std::move(visual));
  out.set("cssContentSize", std::move(content));
  return out;
}

}  // namespace app
