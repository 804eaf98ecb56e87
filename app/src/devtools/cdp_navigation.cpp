// A client's `Page.navigate` of a tab: answered once the page has taken the address (the first
// load it reports after it), with the page process's own error text for an address it could not
// reach, and with an error when the page has not taken it within 10 s of the client's call. A tab
// with no page yet (one opened behind, or never shown) has its page made, blank, and is navigated
// once it shows that, within the same 10 s. A navigation not taken by then is stopped, whatever
// holds it, so that the tab is where the answer says: on its old page. The error names what holds
// the page then: a dialog it shows, the server of the address that has not answered, or else a
// script of its own that never ends. The answer waits a moment at most for the page process to
// say it stopped the navigation, or to show the document it took already; where it says neither,
// the answer says that the navigation may still go on, and a navigation that goes on later is
// told as any other.
#include "app/src/browser/page_devtools.h"
#include "app/src/devtools/cdp_domains.h"
#include "app/src/devtools/cdp_events.h"
#include "app/src/devtools/cdp_frame.h"
#include "app/src/devtools/cdp_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <set>

namespace app {

struct NavigationWait {
  DevToolsReplyContext context;
  std::shared_ptr<DevToolsOutbox> outbox;
  // The tabs whose load was told to their sessions (`DevToolsState::announced_loads`).
  std::shared_ptr<std::set<std::uint64_t>> announced;
  std::uint64_t tab = 0;
  std::weak_ptr<BrowserPage> page;
  std::string url;
  // When the client asked: the answer comes within the limit from then, whatever the page does.
  std::chrono::steady_clock::time_point asked;
  // The tab had no page: one is being made, and the navigation goes once it has shown its blank
  // document.
  bool waits_for_page = false;
  bool page_shown = false;
  // The tab's state before the client's navigations under way, and the navigation number this
  // one gave it.
  std::optional<BrowserState> before;
  std::uint64_t navigation = 0;
  // The page's document request is followed for this navigation.
  bool following = false;
  // The page process took the navigation: it has the new document, and nothing but the page
  // itself (a script that holds it) keeps it from showing it.
  bool started = false;
  bool committed = false;
  bool answered = false;
  // The page stays where it was: the tab's state goes back to it. The page process's answer
  // that says so waits here until it has.
  bool stayed = false;
  std::optional<CdpResult> stay_answer;
  // Set at the limit: what held the page then, and when.
  std::optional<std::string> held;
  std::chrono::steady_clock::time_point limit_passed;
  // A later navigate to the same address, which follows this one's navigation in its place.
  std::shared_ptr<NavigationWait> joined;
};

namespace {

using namespace std::chrono_literals;

// A page that answers takes the new document within moments of the client's call; one that has
// not within this long is held by a dialog, a server that does not answer or a script that does
// not end.
constexpr auto kTakeLimit = 10s;
// The page process says at once that it stopped a navigation, and a page that is free shows at
// once a document its process took: past this, the page is held still.
constexpr auto kStopWait = 1s;
constexpr auto kLookAgain = 250ms;

constexpr std::string_view kMayGoOn = "; the navigation could not be stopped and may still go on";

void answer(NavigationWait& w, CdpResult result) {
  if (std::exchange(w.answered, true)) return;
  send_cdp_response(w.outbox, w.context, std::move(result));
}

void answer_taken(NavigationWait& w) { answer(w, ok(navigation_taken(w.tab))); }

void answer_error_page(NavigationWait& w, std::string text) {
  answer(w, ok(navigation_failed(w.tab, std::move(text))));
}

bool is_blank(std::string_view url) {
  constexpr std::string_view kBlank = "about:blank";
  return std::ranges::equal(
      url, kBlank, [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The wait that follows the navigation `w` asked the page process for.
NavigationWait& follower(NavigationWait& w) {
  NavigationWait* at = &w;
  while (at->joined) at = at->joined.get();
  return *at;
}

// What holds the page now. A page whose process took a document the page has not shown is held
// by the page itself, whatever a later navigation's request waits for: the server answered, or
// the browser's cache did.
std::string held_text(const NavigationWait& w, const BrowserPage* page) {
  if (page && page->dialog) return dialog_blocks_text(*page->dialog);
  if (page && page->layer->document_waits_for_server() && !page->layer->holds_taken_document())
    return fmt::format("the page did not leave for {}: its server has not answered for 10 s",
                       w.url);
  return fmt::format(
      "the page did not leave for {}: it has not answered for 10 s (a script of its own may be "
      "running without end)",
      w.url);
}

// The client is told that the navigation did not go: a later commit of it would be told whole,
// as a new load of the tab.
void answer_held(NavigationWait& w, std::string text) {
  if (w.answered) return;
  w.announced->erase(w.tab);
  answer(w, fail(std::move(text)));
}

// The navigation ended where the limit found it: the page process stopped it.
void answer_stopped(NavigationWait& w) {
  if (w.held) answer_held(w, *w.held);
}

// The page process neither stopped the navigation nor showed what it took: it may show it once
// the page lets it, and the client is told so. What holds the page is read again when the page
// process took the document since the limit: no server holds it then.
void answer_may_go_on(NavigationWait& w) {
  if (!w.held) return;
  const PageHandle page = w.page.lock();
  const std::string text = w.started ? held_text(w, page.get()) : *w.held;
  answer_held(w, text + std::string(kMayGoOn));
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

// At the limit the tab is back on its page. A navigation the page process has not taken is
// stopped, so that it takes nothing its server answers later; one it took has its document
// already, which no stop takes back: the page shows it once it answers.
void pass_limit(DevToolsFrame& f, const std::shared_ptr<NavigationWait>& w) {
  w->stayed = true;
  restore(f, *w);
  const PageHandle page = w->page.lock();
  w->held = held_text(*w, page.get());
  w->limit_passed = f.devtools.clock();
  // A page that went with its tab shows nothing more.
  if (!page) return answer_stopped(*w);
  if (w->started) return;
  call_devtools_method(*page, "Page.stopLoading", json::Value::object(), [w](DevToolsAnswer a) {
    // A page process that cannot stop the navigation says so, as it does once it took the new
    // document: the navigation may still go on.
    if (a.result && !w->started) answer_stopped(*w);
  });
}

// The wait is over: it leaves the tab's waits and no longer follows the page's document
// request.
void finish(DevToolsFrame& f, const std::shared_ptr<NavigationWait>& w) {
  auto& waits = f.devtools.navigations;
  if (const auto it = waits.find(w->tab); it != waits.end() && it->second == w) waits.erase(it);
  if (const PageHandle page = w->page.lock(); page && std::exchange(w->following, false))
    page->layer->follow_document_request(false);
}

// A tab without a page opens the blank page, and the client's address is loaded in it from
// there: a page made at another address would load that one first, answering no one.
void open_blank_page(DevToolsFrame& f, std::uint64_t tab) {
  if (BrowserState* model = browser_tab_model(f.tabs, f.browser, tab);
      model && !model->url.empty() && model->url != "about:blank")
    browser_tab_load_url(*model, "about:blank");
  (void)page_for_tab(f, tab, 0);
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
  if (w->waits_for_page) {
    if (now - w->asked >= kTakeLimit) {
      answer(*w, fail(std::string(kNoPageText)));
      return finish(f, w);
    }
    // Asked again should the first ask have found no address to make the page at.
    ensure_tab_page(f.tabs, f.browser, w->tab);
  } else if (w->held) {
    if (now - w->limit_passed >= kStopWait) {
      answer_may_go_on(*w);
      return finish(f, w);
    }
  } else if (now - w->asked >= kTakeLimit) {
    // The page took the address while its own navigate went unanswered.
    if (w->committed) {
      answer_taken(*w);
      return finish(f, w);
    }
    pass_limit(f, w);
    if (w->answered) return finish(f, w);
  }
  run_after(f, kLookAgain, [w](DevToolsFrame& at) { look(at, w); });
}

void navigate_answered(NavigationWait& w, DevToolsAnswer a) {
  if (w.answered) return;
  // The answers that leave the page where it was go out once the tab's state is back there.
  if (!a.result) {
    if (w.held) return answer_stopped(w);
    w.stayed = true;
    w.stay_answer = fail(std::move(a.error));
    return;
  }
  // The page process shows its own page for an address it could not reach, and says why; a
  // navigation it gave up (or stopped) shows none.
  if (const json::Value* e = a.result->find("errorText");
      e && e->is_string() && !e->as_string().empty()) {
    if (e->as_string() != "net::ERR_ABORTED") return answer_error_page(w, e->as_string());
    if (w.held) return answer_stopped(w);
    w.stayed = true;
    w.stay_answer = ok(navigation_failed(w.tab, e->as_string()));
    return;
  }
  w.started = true;
  if (w.committed) answer_taken(w);
}

// The navigation goes to the page: the tab shows where it goes, and the sessions on it are told.
void send_navigation(DevToolsFrame& f, const std::shared_ptr<NavigationWait>& w,
                     const PageHandle& page) {
  w->waits_for_page = false;
  w->page = page;
  std::shared_ptr<NavigationWait>& slot = f.devtools.navigations[w->tab];
  const std::shared_ptr<NavigationWait> older = slot == w ? nullptr : slot;
  // While an older navigation of the client's has not been taken, the tab shows where it goes,
  // not where it stays.
  if (older && !older->committed && older->before)
    w->before = older->before;
  else if (const BrowserState* model = browser_tab_model(f.tabs, f.browser, w->tab))
    w->before = *model;
  // The page process drops a navigation to the address one under way goes to, saying it gave it
  // up, and goes on with that one: this one follows it instead.
  const bool joins = older && !older->answered && !older->stayed && !older->committed &&
                     !older->waits_for_page && older->url == w->url;
  set_tab_address(f, w->tab, w->url);
  if (const BrowserState* model = browser_tab_model(f.tabs, f.browser, w->tab))
    w->navigation = model->navigation;
  slot = w;
  // A newer navigation of the tab takes the place of one still waiting.
  if (older) {
    if (joins) {
      w->started = older->started;
      older->joined = w;
    }
    answer_error_page(*older, "another navigation of the tab took its place");
  }
  end_page_dialog(*page);
  // Told before the navigation goes, so that its document request is among what the page tells.
  page->layer->follow_document_request(true);
  w->following = true;
  announce_page_load(f, w->tab);
  if (!joins)
    call_devtools_method(*page, "Page.navigate", object_of({{"url", w->url}}),
                         [w](DevToolsAnswer a) { navigate_answered(follower(*w), std::move(a)); });
}

}  // namespace

void navigate_tab_for_client(DevToolsFrame& f, std::uint64_t tab, const std::string& url,
                             const DevToolsReplyContext& context) {
  auto w = std::make_shared<NavigationWait>();
  w->context = context;
  w->outbox = f.devtools.outbox;
  w->announced = f.devtools.announced_loads;
  w->tab = tab;
  w->url = url;
  w->asked = f.devtools.clock();
  run_after(f, kLookAgain, [w](DevToolsFrame& at) { look(at, w); });
  std::shared_ptr<NavigationWait>& slot = f.devtools.navigations[tab];
  const PageHandle page = browser_page_of_tab(f.tabs, tab);
  // A page being made for an older navigate is not there for this one either until it has shown
  // its blank document.
  if (page && !(slot && slot->waits_for_page && !slot->page_shown && !slot->answered))
    return send_navigation(f, w, page);
  w->waits_for_page = true;
  if (std::shared_ptr<NavigationWait> older = std::exchange(slot, w))
    answer_error_page(*older, "another navigation of the tab took its place");
  if (!page) open_blank_page(f, tab);
}

void page_navigation_committed(DevToolsFrame& f, std::uint64_t tab, bool finished,
                               const std::string& url) {
  auto& waits = f.devtools.navigations;
  const auto it = waits.find(tab);
  if (it == waits.end()) return;
  const std::shared_ptr<NavigationWait> w = it->second;
  if (w->waits_for_page) {
    // The new page has shown its blank document: the client's navigation goes once what that
    // load tells has been told.
    if (!finished) return;
    w->page_shown = true;
    run_after(f, 0ms, [w](DevToolsFrame& at) {
      if (w->answered || !w->waits_for_page) return;
      if (const PageHandle page = browser_page_of_tab(at.tabs, w->tab))
        send_navigation(at, w, page);
    });
    return;
  }
  // A page made a moment ago tells the blank document it began with, whatever it was asked since.
  if (is_blank(url) && !is_blank(w->url)) return;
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
