/*
 * Steps a page through its own history by running script in it, and reads that history back over
 * DevTools. The steps report nothing, so a caller that needs the new position has to query again.
 * A queried answer becomes a list and a current index, and history_jump_delta turns a chosen entry
 * of that list into the step that page_history_go takes.
 */
#include "app/src/browser/page_history.h"

#include <fmt/format.h>

#include <cmath>

namespace app {

namespace {

// History steps do not wait for the page: a page that ignores one keeps its history.
void run_unanswered(BrowserPage& page, std::string_view script) {
  // An open dialog holds up the page's scripts, so it is ended before the step runs.
  end_page_dialog(page);
  std::string ignored;
  (void)page.layer->run_script(script, nullptr, ignored);
}

std::string string_member(const json::Value& v, std::string_view key) {
  const json::Value* m = v.find(key);
  return m && m->is_string() ? m->as_string() : std::string();
}

}  // namespace

void page_history_back(BrowserPage& page) { run_unanswered(page, "history.back()"); }
void page_history_forward(BrowserPage& page) { run_unanswered(page, "history.forward()"); }
void page_history_go(BrowserPage& page, std::int64_t delta) {
  run_unanswered(page, fmt::format("history.go({})", delta));
}

std::vector<HistoryEntry> navigation_history_entries(const json::Value* entries) {
  std::vector<HistoryEntry> out;
  if (!entries || !entries->is_array()) return out;
  // An entry without a string url or title keeps its place with empty text, so positions still
  // match the page's own.
  for (const json::Value& e : entries->as_array())
    out.push_back(HistoryEntry{string_member(e, "url"), string_member(e, "title")});
  return out;
}

// A failed answer gives an empty history at index 0; a missing or negative currentIndex also
// leaves 0.
NavigationHistory to_navigation_history(const DevToolsAnswer& answer) {
  NavigationHistory history;
  if (!answer.result) return history;
  if (const json::Value* i = answer.result->find("currentIndex")) {
    if (i->is_u64()) history.current_index = i->as_u64();
    if (i->is_i64() && i->as_i64() >= 0)
      history.current_index = static_cast<std::uint64_t>(i->as_i64());
  }
  history.entries = navigation_history_entries(answer.result->find("entries"));
  return history;
}

void query_navigation_history(BrowserPage& page, std::function<void(NavigationHistory)> reply) {
  call_devtools_method(
      page, "Page.getNavigationHistory", json::Value::object(),
      [reply = std::move(reply)](DevToolsAnswer a) { reply(to_navigation_history(a)); });
}

// `entry_id` is a position in `entries`: among five entries with the current index at 3, entry 1
// gives -2 and entry 3 gives 0.
std::optional<std::int64_t> history_jump_delta(const NavigationHistory& history,
                                               const json::Value* entry_id) {
  if (!entry_id) return std::nullopt;
  std::uint64_t index = 0;
  if (entry_id->is_u64())
    index = entry_id->as_u64();
  else if (entry_id->is_i64() && entry_id->as_i64() >= 0)
    index = static_cast<std::uint64_t>(entry_id->as_i64());
  else
    return std::nullopt;
  if (index >= history.entries.size()) return std::nullopt;
  return static_cast<std::int64_t>(index) - static_cast<std::int64_t>(history.current_index);
}

}  // namespace app
