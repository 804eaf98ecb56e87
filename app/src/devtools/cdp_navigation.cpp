// A client's `Page.navigate` of a tab whose page is made: answered once the page has taken the
// address (the first load it reports after it), with the page process's own error text for an
// address it could not reach, and with an error when the page has not taken it within 10 s of the
// client's call. A navigation not taken by then is stopped, whatever holds it, so that the tab is
// where the answer says: on its old page. The error names what holds the page then: a dialog it
// shows, the server of the address that has not answered, or else a script of its own that never
// ends. The answer waits for the stop a moment at most: a page process that does not say it
// stopped does not keep the client waiting.
#include "app/src/browser/page_devtools.h"
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/devtools/cdp_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace app {

struct NavigationWait {
  DevToolsReplyContext context;
  std::shared_ptr<DevToolsOutbox> outbox;
  std::uint64_t tab = 0;
  std::weak_ptr<BrowserPage> page;
  std::string url;
  // When the client asked: the answer comes within the limit from then, whatever the page does.
  std::chrono::steady_clock::time_point asked;
  // The tab's state before the client's navigations under way, and the navigation number this
  // one gave it.
  std::optional<BrowserState> before;
  std::uint64_t navigation = 0;
  // The page process took the navigation: the new document is on its way.
  bool started = false;
  bool committed = false;
  bool answered = false;
  // The page stays where it was: the tab's state goes back to it. The page process's answer
  // that says so waits here until it has.
  bool stayed = false;
  std::optional<CdpResult> stay_answer;
  // Set at the limit: what the answer says once the navigation is stopped, and when the stop
  // was asked.
  std::optional<std::string> stopped_text;
  std::chrono::steady_clock::time_point stop_asked;
  // A later navigate to the same address, which follows this one's navigation in its place.
  std::shared_ptr<NavigationWait> joined;
};

namespace {

using namespace std::chrono_literals;

// A page that answers takes the new document within moments of the client's call; one that has
// not within this long is held by a dialog, a server that does not answer or a script that does
// not end.
constexpr auto kTakeLimit = 10s;
// The page process says at once that it stopped a navigation, whatever the page is doing.
constexpr auto kStopWait = 1s;
constexpr auto kLookAgain = 250ms;

void answer(NavigationWait& w, CdpResult result) {
  if (std::exchange(w.answered, true)) return;
  send_cdp_response(w.outbox, w.context, std::move(result));
}

void answer_taken(NavigationWait& w) { answer(w, ok(navigation_taken(w.tab))); }

void answer_error_page(NavigationWait& w, std::string text) {
  answer(w, ok(navigation_failed(w.tab, std::move(text))));
}

void answer_stopped(NavigationWait& w) {
  if (w.stopped_text) answer(w, fail(*w.stopped_text));
}

// The wait that follows the navigation `w` asked the page process for.
NavigationWait& follower(NavigationWait& w) {
  NavigationWait* at = &w;
  while (at->joined) at = at->joined.get();
  return *at;
}

// What holds the page now.
std::string held_text(const NavigationWait& w, const BrowserPage* page) {
  if (page && page->dialog) return dialog_blocks_text(*page->dialog);
  if (page && page->layer->document_waits_for_server())
    return fmt::format("the page did not leave for {}: its server has not answered for 10 s",
                       w.url);
  return fmt::format(
      "the page did not leave for {}: it has not answered for 10 s (a script of its own may be "
      "running without end)",
      w.url);
}

// The tab's state goes back to where its page stayed, unless the tab has gone on since.
void restore(DevToolsFrame& f, NavigationWait& w) {
  if (!w.before) return;
  const BrowserState before = *std::exchange(w.before, std::nullopt);
  BrowserState* model = browser_tab_model(f.tabs, f.browser, w.tab);
  if (!model || model->navigation != w.navigation) return;
  *model = before;
  if (w.tab == f.tabs.current_tab) f.tabs.address_synced = false;
  f.browser.asks.redraw = true;
}

// Stopped, the navigation takes nothing its server answers later, and the page stays where the
// client is told it stays.
void stop(DevToolsFrame& f, const std::shared_ptr<NavigationWait>& w) {
  w->stayed = true;
  restore(f, *w);
  const PageHandle page = w->page.lock();
  w->stopped_text = held_text(*w, page.get());
  w->stop_asked = f.devtools.clock();
  if (!page) return answer_stopped(*w);
  call_devtools_method(*page, "Page.stopLoading", json::Value::object(),
                       [w](DevToolsAnswer) { answer_stopped(*w); });
}

// The wait is over: it leaves the tab's waits and no longer follows the page's document
// request.
void finish(DevToolsFrame& f, const std::shared_ptr<NavigationWait>& w) {
  auto& waits = f.devtools.navigations;
  if (const auto it = waits.find(w->tab); it != waits.end() && it->second == w) waits.erase(it);
  if (const PageHandle page = w->page.lock()) page->layer->follow_document_request(false);
}

void look(DevToolsFrame& f, const std::shared_ptr<NavigationWait>& w) {
  if (w->answered) return finish(f, w);
  if (std::ranges::find(f.tabs.tab_order, w->tab) == f.tabs.tab_order.end()) {
    answer(*w, fail(fmt::format("the tab was closed before its page took {}", w->url)));
    return finish(f, w);
  }
  if (w->stay_answer) {
    restore(f, *w);
    answer(*w, std::move(*w->stay_answer));
    return finish(f, w);
  }
  const auto now = f.devtools.clock();
  if (w->stopped_text) {
    // The page process has not said it stopped: the client is not kept waiting for it.
    if (now - w->stop_asked >= kStopWait) {
      answer_stopped(*w);
      return finish(f, w);
    }
  } else if (now - w->asked >= kTakeLimit) {
    // The page took the address while its own navigate went unanswered.
    if (w->committed) {
      answer_taken(*w);
      return finish(f, w);
    }
    stop(f, w);
    if (w->answered) return finish(f, w);
  }
  run_after(f, kLookAgain, [w](DevToolsFrame& at) { look(at, w); });
}

void navigate_answered(NavigationWait& w, DevToolsAnswer a) {
  // A navigation being stopped is answered from there: the page process's answer says it ended.
  if (w.stopped_text) return answer_stopped(w);
  if (w.answered) return;
  // The answers that leave the page where it was go out once the tab's state is back there.
  if (!a.result) {
    w.stayed = true;
    w.stay_answer = fail(std::move(a.error));
    return;
  }
  // The page process shows its own page for an address it could not reach, and says why; a
  // navigation it gave up shows none.
  if (const json::Value* e = a.result->find("errorText");
      e && e->is_string() && !e->as_string().empty()) {
    if (e->as_string() != "net::ERR_ABORTED") return answer_error_page(w, e->as_string());
    w.stayed = true;
    w.stay_answer = ok(navigation_failed(w.tab, e->as_string()));
    return;
  }
  w.started = true;
  if (w.committed) answer_taken(w);
}

}  // namespace

void navigate_page_for_client(DevToolsFrame& f, std::uint64_t tab, const std::string& url,
                              const PageHandle& page, const DevToolsReplyContext& context) {
  auto w = std::make_shared<NavigationWait>();
  w->context = context;
  w->outbox = f.devtools.outbox;
  w->tab = tab;
  w->page = page;
  w->url = url;
  w->asked = f.devtools.clock();
  std::shared_ptr<NavigationWait>& slot = f.devtools.navigations[tab];
  // While an older navigation of the client's has not been taken, the tab shows where it goes,
  // not where it stays.
  if (slot && !slot->committed && slot->before)
    w->before = slot->before;
  else if (const BrowserState* model = browser_tab_model(f.tabs, f.browser, tab))
    w->before = *model;
  // The page process drops a navigation to the address one under way goes to, saying it gave it
  // up, and goes on with that one: this one follows it instead.
  const bool joins =
      slot && !slot->answered && !slot->stayed && !slot->committed && slot->url == url;
  set_tab_address(f, tab, url);
  if (const BrowserState* model = browser_tab_model(f.tabs, f.browser, tab))
    w->navigation = model->navigation;
  // A newer navigation of the tab takes the place of one still waiting.
  if (std::shared_ptr<NavigationWait> older = std::exchange(slot, w)) {
    if (joins) {
      w->started = older->started;
      older->joined = w;
    }
    answer_error_page(*older, "another navigation of the tab took its place");
  }
  end_page_dialog(*page);
  // Told before the navigation goes, so that its document request is among what the page tells.
  page->layer->follow_document_request(true);
  announce_page_load(f, tab);
  if (!joins)
    call_devtools_method(*page, "Page.navigate", object_of({{"url", url}}),
                         [w](DevToolsAnswer a) { navigate_answered(follower(*w), std::move(a)); });
  run_after(f, kLookAgain, [w](DevToolsFrame& at) { look(at, w); });
}

void page_navigation_committed(DevToolsFrame& f, std::uint64_t tab, bool finished) {
  auto& waits = f.devtools.navigations;
  const auto it = waits.find(tab);
  if (it == waits.end()) return;
  const std::shared_ptr<NavigationWait> w = it->second;
  if (w->stayed) {
    // Only a new document shows that a navigation given up went after all: the tab then shows
    // what the page took, whatever the answer said.
    if (finished) return;
    w->stayed = false;
    w->committed = true;
    answer_taken(*w);
    waits.erase(it);
    return;
  }
  w->committed = true;
  if (!w->started) return;
  answer_taken(*w);
  waits.erase(it);
}

}  // namespace app
