/*
 * Applies what a tab's page reports to the tab's model and settles the tool calls waiting for a
 * load. Page events arrive as web messages, are decoded, and reach handle_browser_page_event,
 * which updates the front or parked tab, publishes the change and, on a finished load, answers the
 * waits. Waits live in root.browser_tools->pending_loads until the load finishes, the tab closes
 * or the 30 s timer fires. Whichever comes first removes the wait, so the others find nothing left
 * to answer.
 */
#include "app/src/views/browser/tools/tab_page_events.h"

#include "app/src/browser/browser_url.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/browser/tools/page_scripts.h"
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/feature_wiring.h"
#include "app/src/core/root.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/browser/tools/tool_runner.h"
#include "json/src/writer.h"
#include "platform/src/utf8.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

// Each reply slot is moved to one side or the other. With waits for tabs 4, 7, 4 and tab 4 asked
// for, the first list gets both waits of 4 and the second the wait of 7.
std::pair<std::vector<PendingLoadReply>, std::vector<PendingLoadReply>> split_page_load_waiters(
    std::vector<PendingLoadReply> waiters, std::uint64_t tab) {
  std::pair<std::vector<PendingLoadReply>, std::vector<PendingLoadReply>> out;
  for (PendingLoadReply& w : waiters)
    (w.tab == tab ? out.first : out.second).push_back(std::move(w));
  return out;
}

namespace {

using namespace std::chrono_literals;

constexpr auto kLoadLimit = 30s;

// The tab's load waits taken out of the root, the others put back in their order.
std::vector<ReplySlot> take_waits(Root& root, std::uint64_t tab) {
  // The tab's waits leave the list before a reply is sent, so the timer of a taken wait no longer
  // finds its number and cannot answer it again.
  auto& list = root.browser_tools->pending_loads;
  auto [of_tab, others] = split_page_load_waiters(std::move(list), tab);
  list = std::move(others);
  std::vector<ReplySlot> taken;
  for (PendingLoadReply& w : of_tab) taken.push_back(std::move(w.reply));
  return taken;
}

// Runs when the timer set by add_load_wait fires, even if the wait was answered long before. It
// looks the wait up by its own number, not by tab, because one tab can have several waits of
// different ages.
void expire_load_wait(Root& root, std::uint64_t wait) {
  auto& list = root.browser_tools->pending_loads;
  const auto it = std::ranges::find(list, wait, &PendingLoadReply::wait);
  if (it == list.end()) return;
  const bool gone =
      std::ranges::find(root.browser->tab_order, it->tab) == root.browser->tab_order.end();
  // A dialog holds the page until someone answers it: the agent is told so, as its scripts are.
  const PageHandle page = gone ? nullptr : browser_page_of_tab(root, it->tab);
  (void)it->reply.send(tool_error(gone ? "the tab was closed before the page loaded"
                                  : page && page->dialog
                                      ? dialog_blocks_text(*page->dialog)
                                      : "the page did not finish loading in 30 s"));
  list.erase(it);
}

void answer_loaded(Root& root, std::uint64_t tab) {
  std::vector<ReplySlot> taken = take_waits(root, tab);
  if (taken.empty()) return;
  PageHandle page = browser_page_of_tab(root, tab);
  if (!page) {
    for (ReplySlot& r : taken) (void)r.send(tool_text("Opened the page"));
    return;
  }
  // The script answers later, so the slots move into the callback and stay alive there. One read
  // of title and address serves every call that was waiting.
  run_page_script(page, std::nullopt, "document.title + '\\n' + location.href",
                  [taken = std::move(taken)](PageScriptResult result) {
                    std::string text;
                    if (const auto* v = std::get_if<json::Value>(&result)) text = json::write(*v);
                    const std::string answer = load_answer_text(text);
                    for (const ReplySlot& r : taken) (void)r.send(tool_text(answer));
                  });
}

}  // namespace

void open_page_window(Root& root, std::uint64_t opener, const std::string& url, PageHandle page) {
  BrowserTabs& b = *root.browser;
  // The event handler opens the new tab under the next id, so the id is read first; read
  // afterwards, it would no longer name this tab.
  const std::uint64_t id = b.next_tab_id;
  handle_browser_page_event(root, opener, PageEventKind::NewWindow, url);
  // No tab under that id means the window was refused or could not open. An opener entry may
  // already be written, and it must not stay for a later tab with the same id.
  if (std::ranges::find(b.tab_order, id) == b.tab_order.end()) {
    root.browser_tools->openers.erase(id);
    return close_page(*page);
  }
  const BrowserState* model = browser_tab_model(root, id);
  if (!model || model->url.empty()) return close_page(*page);
  apply_made_page(root, id, std::move(page));
}

message::Web page_event_message(std::uint64_t tab, PageEventKind kind, std::string text) {
  json::Value event = json::Value::object();
  event.set("kind", static_cast<std::uint64_t>(kind));
  event.set("text", std::move(text));
  return message::Web{tab, std::move(event)};
}

std::string load_answer_text(const std::string& page_answer) {
  auto read = page_answer_text(page_answer);
  const std::string text = read ? *read : "";
  // Browsers collapse whitespace in document.title, so the first newline is the one the script
  // added. "Docs\nabout:blank" is cut at 4 and gives: Opened "Docs" — about:blank. Without a
  // newline the whole text counts as the title.
  const std::size_t cut = text.find('\n');
  const std::string title =
      platform::trim_ascii_space(cut == std::string::npos ? text : text.substr(0, cut));
  const std::string url = cut == std::string::npos ? "" : text.substr(cut + 1);
  const std::string opened =
      title.empty() ? fmt::format("Opened {}", url) : fmt::format("Opened \"{}\" — {}", title, url);
  return fmt::format("{}\nRead it with get_page_text or read_page.", opened);
}

void add_load_wait(Root& root, std::uint64_t tab, ReplySlot reply) {
  BrowserToolState& s = *root.browser_tools;
  const std::uint64_t wait = ++s.next_wait;
  s.pending_loads.push_back(PendingLoadReply{tab, std::move(reply), wait});
  run_after(root, kLoadLimit, [wait](Root& r) { expire_load_wait(r, wait); });
}

void fail_load_waits_of_tab(Root& root, std::uint64_t tab) {
  for (ReplySlot& r : take_waits(root, tab))
    (void)r.send(tool_error("the tab was closed before the page loaded"));
}

void handle_message(Root& root, message::BrowserTask& m) {
  if (m.run) m.run(root);
}

void handle_message(Root& root, message::Web& m) {
  const json::Value* kind = m.event.is_object() ? m.event.find("kind") : nullptr;
  const json::Value* text = m.event.is_object() ? m.event.find("text") : nullptr;
  // 3 is NewWindow, the last PageEventKind, so a larger number is dropped before the cast. A new
  // kind needs this limit raised. Missing or non-string text is passed on as empty.
  if (!kind || !kind->is_u64() || kind->as_u64() > 3) return;
  handle_browser_page_event(root, m.tab, static_cast<PageEventKind>(kind->as_u64()),
                            text && text->is_string() ? text->as_string() : "");
}

void handle_browser_page_event(Root& root, std::uint64_t tab, PageEventKind kind,
                               const std::string& text) {
  BrowserTabs& b = *root.browser;
  root.dirty = true;
  if (kind == PageEventKind::NewWindow) {
    // Past the most tabs a window opens nothing: its page is closed with it.
    if (browser_tabs_full(b)) {
      b.window_refused = true;
      return;
    }
    root.browser_tools->openers[b.next_tab_id] = tab;
    const auto owner = b.tab_sessions.find(tab);
    const std::string session = owner == b.tab_sessions.end() ? "" : owner->second;
    // A window opened blank (the page writes into it) is a tab at the blank address.
    const bool blank = text == "about:blank";
    // A window opened by a page of the shown session comes to the front; one from another session
    // becomes a parked tab and leaves the shown tab alone. An opener with no recorded session
    // matches when no session is active.
    if (session == root.model.active_session_id.value_or("")) {
      (void)open_browser_tab(root, blank ? std::nullopt : std::optional<std::string>(text));
      if (blank) {
        if (BrowserState* model = browser_tab_model(root, b.current_tab))
          browser_tab_navigate(*model, text);
        // The window takes the keyboard, not the address field of a tab opened empty.
        root.view.pending_focus.reset();
      }
    } else {
      const std::uint64_t id = open_session_tab(root, session);
      auto url =
          blank ? std::expected<std::string, std::string>(text) : normalize_browser_url(text);
      if (url)
        if (BrowserState* model = browser_tab_model(root, id)) browser_tab_navigate(*model, *url);
    }
    publish_tabs_changed(root);
    return;
  }
  // An event can arrive for a tab that is neither in front nor parked, such as one closed
  // meanwhile; it finds no model and is dropped.
  BrowserState* model = nullptr;
  if (tab == b.current_tab) {
    model = browser_tab_model(root, tab);
  } else if (const auto it = b.parked_tabs.find(tab); it != b.parked_tabs.end()) {
    model = &it->second.state;
  }
  if (!model) return;
  switch (kind) {
    case PageEventKind::LoadStarted:
      // A reload of the same address keeps the title until a new one is reported; a different
      // address clears it at once.
      if (text != model->url) model->title.clear();
      model->url = text;
      model->status = "loading";
      model->blocks.clear();
      break;
    case PageEventKind::LoadFinished:
      model->url = text;
      model->status = "loaded";
      answer_loaded(root, tab);
      break;
    case PageEventKind::Title:
      // A title says nothing about the load, so this case returns before the address sync and
      // publish_page_load below.
      model->title = text;
      publish_tabs_changed(root);
      return;
    case PageEventKind::NewWindow: break;
  }
  if (tab == b.current_tab) b.address_synced = false;
  publish_page_load(root, tab, kind == PageEventKind::LoadFinished, text);
  publish_tabs_changed(root);
}

}  // namespace app
