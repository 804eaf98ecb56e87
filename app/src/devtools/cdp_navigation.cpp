// A client's `Page.navigate` of a tab whose page is made: answered once the page has taken the
// address (the first load it reports after it), with the page process's own error text for an
// address it could not reach, and with an error when the page has not taken it within 10 s of the
// client's call, the tab then left as the window shows it: on its old page. The error names what
// holds the page: a dialog it shows, the server of the address that has not answered (the
// navigation is stopped then, or the page would leave whenever the server answers), or else a
// script of its own that never ends (the page process then may not answer its own navigate
// either).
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
  // The tab's state before, and the navigation number the client's navigation gave it.
  std::optional<BrowserState> before;
  std::uint64_t navigation = 0;
  // The page process took the navigation: the new document is on its way.
  bool started = false;
  bool committed = false;
  bool answered = false;
  // The page stays where it was: the tab's state goes back to it.
  bool stayed = false;
};

namespace {

using namespace std::chrono_literals;

// A page that answers takes the new document within moments of the client's call; one that has
// not within this long is held by a dialog, a server that does not answer or a script that does
// not end.
constexpr auto kTakeLimit = 10s;
constexpr auto kLookAgain = 1s;

void answer(NavigationWait& w, CdpResult result) {
  if (std::exchange(w.answered, true)) return;
  send_cdp_response(w.outbox, w.context, std::move(result));
}

void answer_taken(NavigationWait& w) { answer(w, ok(navigation_taken(w.tab))); }

void answer_error_page(NavigationWait& w, std::string text) {
  answer(w, ok(navigation_failed(w.tab, std::move(text))));
}

// The wait is over: it leaves the tab's waits, no longer follows the page's document request,
// and a page that stayed has its state back.
void finish(DevToolsFrame& f, const std::shared_ptr<NavigationWait>& w) {
  auto& waits = f.devtools.navigations;
  if (const auto it = waits.find(w->tab); it != waits.end() && it->second == w) waits.erase(it);
  if (const PageHandle page = w->page.lock()) page->layer->follow_document_request(false);
  if (!w->stayed || !w->before) return;
  BrowserState* model = browser_tab_model(f.tabs, f.browser, w->tab);
  if (!model || model->navigation != w->navigation) return;
  *model = *w->before;
  if (w->tab == f.tabs.current_tab) f.tabs.address_synced = false;
  f.browser.asks.redraw = true;
}

void look(DevToolsFrame& f, const std::shared_ptr<NavigationWait>& w) {
  if (w->answered) return finish(f, w);
  if (std::ranges::find(f.tabs.tab_order, w->tab) == f.tabs.tab_order.end()) {
    answer(*w, fail(fmt::format("the tab was closed before its page took {}", w->url)));
    return finish(f, w);
  }
  if (f.devtools.clock() - w->asked >= kTakeLimit) {
    // The page took the address while its own navigate went unanswered.
    if (w->committed) {
      answer_taken(*w);
      return finish(f, w);
    }
    w->stayed = true;
    const PageHandle page = w->page.lock();
    if (page && page->dialog) {
      answer(*w, fail(dialog_blocks_text(*page->dialog)));
    } else if (page && page->layer->document_waits_for_server()) {
      // Answered once the page process has stopped the navigation: whatever the server answers
      // later is not taken, and the page stays where the client is told it stays.
      call_devtools_method(*page, "Page.stopLoading", json::Value::object(), [w](DevToolsAnswer) {
        answer(*w,
               fail(fmt::format(
                   "the page did not leave for {}: its server has not answered for 10 s", w->url)));
      });
    } else {
      answer(*w, fail(fmt::format("the page did not leave for {}: it has not answered for 10 s (a "
                                  "script of its own may be running without end)",
                                  w->url)));
    }
    return finish(f, w);
  }
  run_after(f, kLookAgain, [w](DevToolsFrame& at) { look(at, w); });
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
  if (const BrowserState* model = browser_tab_model(f.tabs, f.browser, tab)) w->before = *model;
  set_tab_address(f, tab, url);
  if (const BrowserState* model = browser_tab_model(f.tabs, f.browser, tab))
    w->navigation = model->navigation;
  // A newer navigation of the tab takes the place of one still waiting.
  if (std::shared_ptr<NavigationWait> older = std::exchange(f.devtools.navigations[tab], w))
    answer_error_page(*older, "another navigation of the tab took its place");
  end_page_dialog(*page);
  // Told before the navigation goes, so that its document request is among what the page tells.
  page->layer->follow_document_request(true);
  announce_page_load(f, tab);
  json::Value params = object_of({{"url", url}});
  call_devtools_method(*page, "Page.navigate", std::move(params), [w](DevToolsAnswer a) {
    // A navigation given up at its limit is answered from there, also when it was stopped and
    // the page process answers that it was.
    if (w->answered || w->stayed) return;
    if (!a.result) {
      w->stayed = true;
      return answer(*w, fail(std::move(a.error)));
    }
    // The page process shows its own page for an address it could not reach, and says why.
    if (const json::Value* e = a.result->find("errorText");
        e && e->is_string() && !e->as_string().empty())
      return answer_error_page(*w, e->as_string());
    w->started = true;
    if (w->committed) answer_taken(*w);
  });
  run_after(f, kLookAgain, [w](DevToolsFrame& at) { look(at, w); });
}

void page_navigation_committed(DevToolsFrame& f, std::uint64_t tab) {
  auto& waits = f.devtools.navigations;
  const auto it = waits.find(tab);
  if (it == waits.end()) return;
  const std::shared_ptr<NavigationWait> w = it->second;
  w->committed = true;
  if (!w->started) return;
  answer_taken(*w);
  waits.erase(it);
}

}  // namespace app
