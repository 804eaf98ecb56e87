// The DevTools domains through the request handler: the Browser and Target table, targets in
// their order with their events, the Page methods with and without a page (history, metrics,
// screenshots), the DOM and data-clearing refusals, device emulation, the page wait's limits and
// the most tabs.
#include "app/src/devtools/cdp_records.h"
#include "app/src/devtools/cdp_request.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/browser/page_process_events.h"
#include "app/src/views/browser/tools/tab_page_events.h"
#include "app/src/views/browser/tools/tool_runner.h"
#include "app/tests/browser_fake_page.h"
#include "app/tests/devtools_request_fixture.h"

namespace {

// A page with a history of three entries at the last, scrolled by (0, 30) in an 800 × 600
// viewport; the screenshots it is asked for are kept.
class HistoryPage : public apptest::AnsweringPageLayer {
 public:
  // Parameters of the page's Page.captureScreenshot calls, in call order. The screenshot test
  // empties it before each request, so that its one entry belongs to the shot being checked.
  std::vector<json::Value> captures;
  // Sets the evaluate hook, which answers scripts by their text: the metrics script by its
  // opening, the scroll-and-size script by its whole text, and any other with the string "ok". The
  // texts must match the ones the request handler sends; a reworded script there would fall
  // through to "ok" and fail the metrics or screenshot test.
  HistoryPage() {
    evaluate = [](const apptest::ScriptCall& s) -> app::DevToolsAnswer {
      if (s.expression.starts_with("(() => { const d = document.documentElement;"))
        return {
            *json::parse(
                R"({"result":{"type":"object","value":{"sx":10,"sy":30,"w":800,"h":600,"cw":800,"ch":2000,"vx":1,"vy":2,"vw":800,"vh":600,"z":0}}})"),
            ""};
      // This is the visible area as x, y, width and height. A screenshot request without a clip is
      // expected to turn it into the clip 10, 30, 800 × 600 at scale 1.
      if (s.expression == "[scrollX, scrollY, innerWidth, innerHeight]")
        return {*json::parse(R"({"result":{"type":"object","value":[10,30,800,600]}})"), ""};
      return string_result("ok");
    };
  }
  // Answers the history call here and returns, so the base class does not see it; other methods go
  // on to the base class. The history's second entry has no title on purpose: the client's record
  // must then carry an empty one.
  void call(std::string_view method, json::Value params, app::DevToolsReply reply) override {
    if (method == "Page.getNavigationHistory") {
      // The early return skips the base class's call, so this method is logged here.
      calls.emplace_back(method);
      return reply(
          {*json::parse(
               R"({"currentIndex":2,"entries":[{"url":"http://a.test/","title":"A"},{"url":"http://b.test/"},{"url":"http://c.test/","title":"C"}]})"),
           ""});
    }
    // The copy must be taken before the next line moves params away.
    if (method == "Page.captureScreenshot") captures.push_back(params);
    AnsweringPageLayer::call(method, std::move(params), std::move(reply));
  }
};

// Runs requests against the handler with a HistoryPage as the page layer. A test starts without a
// page in its tab; one that needs a page calls make_page() first.
class DevToolsDomains : public apptest::DevToolsRequestFixture<HistoryPage> {
 protected:
  // Read afresh on each call, so it follows the shown tab: after a request that shows another tab
  // it names that one.
  std::string tab_id() const { return fmt::format("tab-{}", root.browser->current_tab); }
  // The answers and events of one request through a session, with the session id left out.
  std::vector<std::string> through(const std::string& session, std::string_view method,
                                   std::string_view params = "{}") {
    // The id is fixed at 9, which the expected answers of the tests repeat. params is pasted in as
    // it stands and so must be valid JSON text.
    request(fmt::format(R"({{"id":9,"sessionId":"{}","method":"{}","params":{}}})", session, method,
                        params));
    std::vector<std::string> out = sent();
    // The 15 is the length of the member around the id: 14 characters up to the opening quote of
    // the value and 1 for the closing quote. For the session S4-1 that makes 4 + 15 = 19
    // characters. The leading comma in the pattern means that a sessionId standing first in an
    // event's params is left in place.
    for (std::string& s : out)
      if (const std::size_t at = s.find(fmt::format(R"(,"sessionId":"{}")", session));
          at != std::string::npos)
        s.erase(at, session.size() + 15);
    return out;
  }
  // A page for the current tab, made and shown as the pane would.
  void make_page() {
    // This address is the one HistoryPage gives as its current entry, and the one the navigation
    // test expects first in the back history.
    root.model.browser->url = "http://c.test/";
    app::apply_made_page(root, root.browser->current_tab,
                         std::make_shared<app::BrowserPage>(layer));
    // The bounds agree with the 800 × 600 viewport the scripts report. Without a placement a page
    // counts as not showing, and screenshots and input are refused, as the retry test checks by
    // placing it with no bounds.
    app::place_browser_page(*root.browser->current_page, app::PageBounds{0, 0, 800, 600}, true);
  }
};

// Requests sent on the connection itself, without a session. The methods of a page, such as
// Page.enable and DOM.getDocument, are then reported as unknown with -32601, JSON-RPC's code for a
// method not found, while methods the browser knows but refuses give -32000 and a reason.
TEST_F(DevToolsDomains, BrowserAndTargetMethodsWithFixedAnswers) {
  struct Case {
    std::string request, answer;
  };
  // The cases share one root and run in order, so none of them may open a tab or a session. The
  // one createTarget here is refused for its scheme. DOM.getDocument gets another refusal once a
  // session is attached, which PageMethodsWithoutAPage covers.
  const Case cases[] = {
      {R"({"id":1,"method":"Browser.close"})", R"({"id":1,"result":{}})"},
      {R"({"id":1,"method":"Browser.setDownloadBehavior","params":{"behavior":"deny"}})",
       R"({"id":1,"result":{}})"},
      {R"({"id":1,"method":"Browser.grantPermissions"})", R"({"id":1,"result":{}})"},
      {R"({"id":1,"method":"Browser.resetPermissions"})", R"({"id":1,"result":{}})"},
      {R"({"id":1,"method":"Target.setAutoAttach","params":{"autoAttach":true}})",
       R"({"id":1,"result":{}})"},
      {R"({"id":1,"method":"Runtime.runIfWaitingForDebugger"})", R"({"id":1,"result":{}})"},
      {R"({"id":1,"method":"Target.getBrowserContexts"})",
       R"({"id":1,"result":{"browserContextIds":[]}})"},
      {R"({"id":1,"method":"Target.createBrowserContext"})",
       R"({"id":1,"error":{"code":-32000,"message":"the built-in browser has one profile: the app's"}})"},
      {R"({"id":1,"method":"Target.disposeBrowserContext"})",
       R"({"id":1,"error":{"code":-32000,"message":"the built-in browser has one profile: the app's"}})"},
      {R"({"id":1,"method":"Network.clearBrowserCache"})",
       R"({"id":1,"error":{"code":-32000,"message":"the built-in browser's data is cleared from the app, not here"}})"},
      {R"({"id":1,"method":"Storage.clearDataForOrigin"})",
       R"({"id":1,"error":{"code":-32000,"message":"the built-in browser's data is cleared from the app, not here"}})"},
      {R"({"id":1,"method":"Storage.clearDataForStorageKey"})",
       R"({"id":1,"error":{"code":-32000,"message":"the built-in browser's data is cleared from the app, not here"}})"},
      {R"({"id":1,"method":"Page.bringToFront"})",
       R"({"id":1,"error":{"code":-32601,"message":"'Page.bringToFront' wasn't found"}})"},
      {R"({"id":1,"method":"DOM.getDocument"})",
       R"({"id":1,"error":{"code":-32601,"message":"'DOM.getDocument' wasn't found"}})"},
      {R"({"id":1,"method":"Page.enable"})",
       R"({"id":1,"error":{"code":-32601,"message":"'Page.enable' wasn't found"}})"},
      {R"({"id":1,"method":"Target.getTargetInfo"})",
       R"({"id":1,"error":{"code":-32000,"message":"No targetId given, and no session to take the target from"}})"},
      {R"({"id":1,"method":"Target.getTargetInfo","params":{"targetId":"tab-x"}})",
       R"({"id":1,"error":{"code":-32000,"message":"No target with given id found"}})"},
      {R"({"id":1,"method":"Target.attachToTarget","params":{"targetId":"tab-x"}})",
       R"({"id":1,"error":{"code":-32000,"message":"No target with given id found"}})"},
      {R"({"id":1,"method":"Target.detachFromTarget"})",
       R"({"id":1,"error":{"code":-32000,"message":"No session with given id"}})"},
      {R"({"id":1,"method":"Target.createTarget","params":{"url":"file:///etc/passwd"}})",
       R"({"id":1,"error":{"code":-32000,"message":"the built-in browser opens http and https pages, not file:///etc/passwd"}})"},
  };
  for (const Case& c : cases) {
    request(c.request);
    // Comparing the whole list also proves that no event came with the answer.
    EXPECT_EQ(sent(), std::vector<std::string>{c.answer}) << c.request;
  }
}

TEST_F(DevToolsDomains, TargetsListTheShownTabLastAndCreatingOneInTheBackgroundKeepsItShown) {
  const std::uint64_t first = root.browser->current_tab;
  // The upper-case scheme is deliberate: the check of the address must ignore the case of the
  // scheme. Without a background flag the new tab becomes the shown one, which is how its id is
  // read on the next line.
  request(R"({"id":1,"method":"Target.createTarget","params":{"url":"HTTPS://two.test/"}})");
  const std::uint64_t second = root.browser->current_tab;
  ASSERT_NE(second, first);
  EXPECT_EQ(sent(), std::vector<std::string>{
                        fmt::format(R"({{"id":1,"result":{{"targetId":"tab-{}"}}}})", second)});
  EXPECT_FALSE(root.view.pending_focus) << "a client's tab leaves the keyboard where it was";
  request(R"({"id":2,"method":"Target.createTarget","params":{"background":true}})");
  // A background tab does not become current_tab, so its id can be taken from the answer alone.
  const auto third = json::parse(sent().at(0))->pointer("/result/targetId")->as_string();
  EXPECT_EQ(root.browser->current_tab, second) << "a background tab is opened behind";

  request(R"({"id":3,"method":"Target.getTargets"})");
  const auto list = json::parse(sent().at(0));
  std::vector<std::string> ids;
  for (const json::Value& t : list->pointer("/result/targetInfos")->as_array())
    ids.push_back(t.find("targetId")->as_string());
  // Opening order is first, second, third, but the shown tab moves to the end. Were the ids 1, 2
  // and 3, the list would read tab-1, tab-3, tab-2.
  EXPECT_EQ(ids, (std::vector<std::string>{fmt::format("tab-{}", first), third,
                                           fmt::format("tab-{}", second)}))
      << "the shown tab comes after the others";

  // Another session's connection makes its tab without showing it, and remembers it.
  app::handle_app_message(
      root,
      app::message::Cdp{
          1, std::string("ses_b"),
          *json::parse(
              R"({"id":4,"method":"Target.createTarget","params":{"url":"http://b.test/"}})")});
  // The request came in on connection 1, so its answer is read with sent() even though it names
  // another session.
  const auto other =
      app::parse_target_id(json::parse(sent().at(0))->pointer("/result/targetId")->as_string());
  ASSERT_TRUE(other);
  EXPECT_EQ(root.browser->current_tab, second);
  // The link is kept both ways, session to tab and tab to session, and both must be set for a tab
  // opened out of view.
  EXPECT_EQ(root.browser->remembered_tabs.at("ses_b"), *other);
  EXPECT_EQ(root.browser->tab_sessions.at(*other), "ses_b");
}

// Every road to a new tab stops at the most tabs, the tabs of every session counted together: a
// client's target in the session in view or another, the agent's new tab in another session, the
// person's new tab and a page's window, which the pane is told of; a closed tab makes room again.
TEST_F(DevToolsDomains, NoRoadOpensATabPastTheMostTabs) {
  // The first extra tab belongs to ses_b, so that the full count reached below includes a tab that
  // the session in view does not own.
  app::handle_app_message(
      root, app::message::Cdp{1, std::string("ses_b"),
                              *json::parse(R"({"id":1,"method":"Target.createTarget"})")});
  // Each pass has to add a tab for the loop to end. Background tabs leave the shown tab as it is,
  // which the window event below relies on.
  while (root.browser->tab_order.size() < app::kMaxBrowserTabs)
    request(R"({"id":1,"method":"Target.createTarget","params":{"background":true}})");
  (void)sent();
  // The number in the text has to agree with app::kMaxBrowserTabs, up to which the loop above has
  // filled the tabs.
  const std::string refused =
      R"({"id":2,"error":{"code":-32000,"message":"the built-in browser keeps at most 100 tabs open: close one first"}})";
  request(R"({"id":2,"method":"Target.createTarget","params":{"url":"http://a.test/"}})");
  EXPECT_EQ(sent(), std::vector<std::string>{refused}) << "in the session in view";
  app::handle_app_message(
      root, app::message::Cdp{1, std::string("ses_b"),
                              *json::parse(R"({"id":2,"method":"Target.createTarget"})")});
  EXPECT_EQ(sent(), std::vector<std::string>{refused}) << "in another session";

  // One channel serves both tool requests: reply is handed to each in turn, and replies is read
  // after each, so an answer left over from the first would show up in the second.
  auto [reply, replies] = ui::channel<json::Value>();
  for (const std::string_view args : {R"({"action":"new","url":"http://a.test/"})",
                                      R"({"url":"http://a.test/","new_tab":true})"}) {
    // Arguments with an action go to the tabs tool, those without to navigate with new_tab set;
    // both would open a tab in ses_b, which is not in view.
    app::handle_app_message(
        root, app::browser_tool_request(json::parse(args)->find("action") ? "tabs" : "navigate",
                                        *json::parse(args), reply, "ses_b"));
    drain();
    // Read after drain() has let the request run. With no answer the comparison fails on the words
    // "no answer" instead of reading an empty optional.
    const auto answer = replies.try_recv();
    EXPECT_EQ(
        answer ? json::write(*answer) : "no answer",
        R"({"ok":false,"error":"the built-in browser keeps at most 100 tabs open: close one first"})")
        << args;
  }

  const auto opened = app::open_browser_tab(root, std::nullopt);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), app::kTabCapText);
  const std::uint64_t shown = root.browser->current_tab;
  // The refusals so far, to clients, to the agent's tools and to open_browser_tab, have not raised
  // this flag. Only the page's own window below is expected to, since nobody else would tell the
  // person of it.
  EXPECT_FALSE(root.browser->window_refused);
  app::handle_browser_page_event(root, shown, app::PageEventKind::NewWindow, "http://popup.test/");
  EXPECT_TRUE(root.browser->window_refused);
  EXPECT_EQ(root.browser->current_tab, shown);
  // next_tab_id is the number the refused window would have taken. An opener recorded under it
  // would be inherited by whichever tab gets that number next.
  EXPECT_FALSE(root.browser_tools->openers.contains(root.browser->next_tab_id));
  EXPECT_EQ(root.browser->tab_order.size(), app::kMaxBrowserTabs);

  // Closing one of the 100 tabs leaves 99 and clears the flag. The same window event that was
  // refused above then opens its tab and brings the count back to 100.
  ASSERT_TRUE(app::close_browser_tab(root, root.browser->tab_order[1]));
  EXPECT_FALSE(root.browser->window_refused) << "a tab closed: the pane's line goes";
  app::handle_browser_page_event(root, shown, app::PageEventKind::NewWindow, "http://popup.test/");
  EXPECT_NE(root.browser->current_tab, shown) << "the window opens in the room left";
  EXPECT_EQ(root.browser->tab_order.size(), app::kMaxBrowserTabs);
}

TEST_F(DevToolsDomains, DiscoveryReportsChangesAndAClosedTabDetachesItsSessionsFirst) {
  request(R"({"id":1,"method":"Target.setDiscoverTargets","params":{"discover":true}})");
  const auto discovered = sent();
  // Turning discovery on first reports the tab that is already open, then answers the request: two
  // messages, in that order.
  ASSERT_EQ(discovered.size(), 2u);
  EXPECT_TRUE(discovered[0].starts_with(R"({"method":"Target.targetCreated")"));
  EXPECT_EQ(discovered[1], R"({"id":1,"result":{}})");
  // A second connection on another session hears nothing of this session's tabs.
  auto other = std::make_shared<app::DevToolsQueue>();
  // The second connection is entered straight into the outbox under its number, 2, with a queue
  // the test holds itself, so what it hears can be read apart from connection 1.
  root.devtools->outbox->connections[2] = other;
  app::handle_app_message(
      root, app::message::Cdp{2, std::string("ses_b"),
                              *json::parse(R"({"id":1,"method":"Target.setDiscoverTargets",
                                               "params":{"discover":true}})")});

  // The title is changed in the model directly, with no event of its own. The first emit finds the
  // difference and reports it; the second finds none, so exactly one message must come out.
  root.model.browser->title = "Renamed";
  app::emit_target_events(root);
  app::emit_target_events(root);
  const auto changed = sent();
  ASSERT_EQ(changed.size(), 1u) << "one change, one event";
  EXPECT_TRUE(changed[0].starts_with(R"({"method":"Target.targetInfoChanged")"));
  EXPECT_NE(changed[0].find(R"("title":"Renamed")"), std::string::npos);

  request(R"({"id":2,"method":"Target.createTarget","params":{"url":"http://two.test/"}})");
  const std::uint64_t second = root.browser->current_tab;
  const std::string session = attach(second);
  (void)sent();
  // A client has to be told that its session is gone before it hears that the target is, and both
  // before the answer to its close. The list below fixes that order.
  request(fmt::format(
      R"({{"id":3,"method":"Target.closeTarget","params":{{"targetId":"tab-{}"}}}})", second));
  EXPECT_EQ(
      sent(),
      (std::vector<std::string>{
          fmt::format(
              R"({{"method":"Target.detachedFromTarget","params":{{"sessionId":"{}","targetId":"tab-{}"}}}})",
              session, second),
          fmt::format(R"({{"method":"Target.targetDestroyed","params":{{"targetId":"tab-{}"}}}})",
                      second),
          R"({"id":3,"result":{"success":true}})"}));
  // The queue is closed before it is read so that the loop ends: pop() still hands out what was
  // queued before the close and then gives nothing.
  other->close();
  std::vector<std::string> heard;
  while (auto t = other->pop()) heard.push_back(std::move(*t));
  // Nothing but the answer: neither the tab already open when ses_b asked for discovery, nor the
  // rename, nor the second tab's opening and closing reached this connection.
  EXPECT_EQ(heard, std::vector<std::string>{R"({"id":1,"result":{}})"});
}

// The methods a session can ask of a tab that has no page yet. They are answered from the tab's
// own state or refused, and none of them may make a page, which is checked after the loop.
TEST_F(DevToolsDomains, PageMethodsWithoutAPage) {
  const std::string s = attach();
  const std::string tab = tab_id();
  struct Case {
    std::string method, params;
    std::vector<std::string> answers;
  };
  // The texts with a J in their raw string delimiter contain a closing bracket followed by a
  // quote, which would end a plain raw string early. The reload stands last because it is the one
  // case that starts a load.
  const Case cases[] = {
      {"Page.navigate",
       R"J({"url":"javascript:alert(1)"})J",
       {fmt::format(
           R"J({{"id":9,"result":{{"frameId":"{}","errorText":"the built-in browser opens http and https pages, not javascript:alert(1)"}}}})J",
           tab)}},
      {"Page.navigate",
       "{}",
       {fmt::format(
           R"({{"id":9,"result":{{"frameId":"{}","errorText":"the built-in browser opens http and https pages, not "}}}})",
           tab)}},
      {"Page.getNavigationHistory",
       "{}",
       {R"({"id":9,"result":{"currentIndex":0,"entries":[{"id":0,"url":"about:blank","userTypedURL":"about:blank","title":"","transitionType":"typed"}]}})"}},
      {"Page.navigateToHistoryEntry",
       R"({"entryId":0})",
       {R"({"id":9,"error":{"code":-32000,"message":"No entry with passed id"}})"}},
      {"Page.handleJavaScriptDialog",
       R"({"accept":true})",
       {R"({"id":9,"error":{"code":-32000,"message":"No dialog is showing"}})"}},
      {"Page.setLifecycleEventsEnabled", R"({"enabled":true})", {R"({"id":9,"result":{}})"}},
      {"Page.createIsolatedWorld",
       R"({"frameId":"tab-999"})",
       {R"({"id":9,"error":{"code":-32000,"message":"No frame for given id found"}})"}},
      {"DOM.getDocument",
       "{}",
       {R"({"id":9,"error":{"code":-32000,"message":"frames inside a page are not reachable in the built-in browser"}})"}},
      {"DOM.resolveNode",
       "{}",
       {R"({"id":9,"error":{"code":-32000,"message":"frames inside a page are not reachable in the built-in browser"}})"}},
      {"DOM.setFileInputFiles",
       R"({"files":["/etc/passwd"]})",
       {R"({"id":9,"error":{"code":-32000,"message":"Not allowed: the built-in browser takes files through the page"}})"}},
      {"Network.clearBrowserCache",
       "{}",
       {R"({"id":9,"error":{"code":-32000,"message":"the built-in browser's data is cleared from the app, not here"}})"}},
      {"Page.getFrameTree",
       "{}",
       {fmt::format(
           R"({{"id":9,"result":{{"frameTree":{{"frame":{{"id":"{0}","loaderId":"L{1}","url":"about:blank","domainAndRegistry":"","securityOrigin":"about:blank","mimeType":"text/html","secureContextType":"Secure","crossOriginIsolatedContextType":"NotIsolated","gatedAPIFeatures":[]}},"childFrames":[]}}}}}})",
           tab, root.browser->current_tab)}},
      // Reloading a tab without a page moves it to its own address and makes no page.
      {"Page.reload",
       "{}",
       {fmt::format(R"({{"method":"Page.frameStartedLoading","params":{{"frameId":"{}"}}}})", tab),
        R"({"id":9,"result":{}})"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(through(s, c.method, c.params), c.answers) << c.method << " " << c.params;
  EXPECT_FALSE(root.browser->current_page);

  // Asks for an isolated world by name and gives the number of its execution context. The frame
  // has to be the tab's own id; any other is refused, as the tab-999 case above shows.
  const auto world = [&](std::string_view name) {
    const auto got = through(s, "Page.createIsolatedWorld",
                             fmt::format(R"({{"frameId":"{}","worldName":"{}"}})", tab, name));
    return json::parse(got.at(0))->pointer("/result/executionContextId")->as_u64();
  };
  // Asking twice for the same name must give the same context, so a client that repeats the
  // request does not pile them up. The empty name makes a world of its own, stored under the name
  // "isolated". Were "w" number 2 and the unnamed world 3, the next session would be S4.
  const std::uint64_t a = world("w"), again = world("w"), isolated = world("");
  EXPECT_EQ(a, again);
  EXPECT_NE(a, isolated);
  EXPECT_EQ(root.devtools->contexts.at(isolated).world, "isolated");
  // The counter is shared with sessions: the next session skips the contexts' numbers.
  EXPECT_EQ(attach(), fmt::format("S{}-{}", isolated + 1, root.browser->current_tab));
}

TEST_F(DevToolsDomains, NavigatingShowsTheBrowserAndTellsTheSessionsOnTheTab) {
  make_page();
  const std::string s = attach();
  // Another pane is put in front first, so that the check below proves that the navigation brought
  // the browser forward.
  root.model.panes.right = "files";
  // Just the event is expected here. The answer with id 9 is held back until the page reports the
  // new document further down.
  EXPECT_EQ(
      through(s, "Page.navigate", R"({"url":"http://a.test/"})"),
      std::vector<std::string>{fmt::format(
          R"({{"method":"Page.frameStartedLoading","params":{{"frameId":"{}"}}}})", tab_id())});
  EXPECT_EQ(root.model.panes.right, "browser");
  EXPECT_EQ(root.model.browser->url, "http://a.test/");
  // Answered once the page shows the new document.
  app::handle_app_message(
      root, app::page_event_message(root.browser->current_tab, app::PageEventKind::LoadStarted,
                                    "http://a.test/"));
  const auto taken = sent();
  ASSERT_FALSE(taken.empty());
  // Read from sent() directly, so the session id is still in the text. The answer has to come
  // first, ahead of the events of the load.
  EXPECT_EQ(
      taken[0],
      fmt::format(R"({{"id":9,"result":{{"frameId":"{}","loaderId":"L{}"}},"sessionId":"{}"}})",
                  tab_id(), root.browser->current_tab, s));
  through(s, "Page.navigate", R"({"url":"http://b.test/"})");
  EXPECT_EQ(through(s, "Page.navigate", R"({"url":"http://b.test/"})").size(), 2u)
      << "the same address again is still announced";
  // Leaving c.test for a.test puts c.test in the history, and leaving a.test for b.test adds
  // a.test. Going from b.test to b.test must not add b.test as a third entry.
  EXPECT_EQ(root.model.browser->back_history,
            (std::vector<std::string>{"http://c.test/", "http://a.test/"}))
      << "the same address again adds no history";
}

TEST_F(DevToolsDomains, HistoryMetricsAndScreenshotsComeFromThePage) {
  make_page();
  const std::string s = attach();
  // An entry's id is its position in the list, 0 to 2, and that is what navigateToHistoryEntry
  // takes back. The typed address repeats the url, and the missing title of b.test becomes an
  // empty string.
  EXPECT_EQ(
      through(s, "Page.getNavigationHistory"),
      std::vector<std::string>{
          R"({"id":9,"result":{"currentIndex":2,"entries":[{"id":0,"url":"http://a.test/","userTypedURL":"http://a.test/","title":"A","transitionType":"typed"},{"id":1,"url":"http://b.test/","userTypedURL":"http://b.test/","title":"","transitionType":"typed"},{"id":2,"url":"http://c.test/","userTypedURL":"http://c.test/","title":"C","transitionType":"typed"}]}})"});

  EXPECT_EQ(
      through(s, "Page.navigateToHistoryEntry", R"({"entryId":0})"),
      (std::vector<std::string>{
          fmt::format(R"({{"method":"Page.frameStartedLoading","params":{{"frameId":"{}"}}}})",
                      tab_id()),
          R"({"id":9,"result":{}})"}));
  // The step is the wanted entry less the current one: 0 - 2 = -2.
  EXPECT_EQ(layer->calls.back(), "run_script history.go(-2)");
  // Valid ids are the whole numbers 0 to 2. These are one past the end, one below the start, a
  // fraction that must not be rounded to a neighbour, and no id at all.
  for (const std::string_view entry :
       {R"({"entryId":3})", R"({"entryId":-1})", R"({"entryId":1.5})", "{}"})
    EXPECT_EQ(through(s, "Page.navigateToHistoryEntry", entry),
              std::vector<std::string>{
                  R"({"id":9,"error":{"code":-32000,"message":"No entry with passed id"}})"})
        << entry;

  // The visual viewport's page position is the scroll plus its own offset: 10 + 1 = 11 across and
  // 30 + 2 = 32 down. The page reports a scale of 0, which is given to the client as 1.0. The css
  // records repeat the same numbers, because a CSS pixel is one device pixel here.
  EXPECT_EQ(
      through(s, "Page.getLayoutMetrics"),
      std::vector<std::string>{
          R"({"id":9,"result":{"layoutViewport":{"pageX":10.0,"pageY":30.0,"clientWidth":800.0,"clientHeight":600.0},"visualViewport":{"offsetX":1.0,"offsetY":2.0,"pageX":11.0,"pageY":32.0,"clientWidth":800.0,"clientHeight":600.0,"scale":1.0,"zoom":1},"contentSize":{"x":0,"y":0,"width":800.0,"height":2000.0},"cssLayoutViewport":{"pageX":10.0,"pageY":30.0,"clientWidth":800.0,"clientHeight":600.0},"cssVisualViewport":{"offsetX":1.0,"offsetY":2.0,"pageX":11.0,"pageY":32.0,"clientWidth":800.0,"clientHeight":600.0,"scale":1.0,"zoom":1},"cssContentSize":{"x":0,"y":0,"width":800.0,"height":2000.0}}})"});

  // params is what the client asks for; sent is the exact JSON the page layer must then receive.
  struct Shot {
    std::string params, sent;
  };
  // Without a clip the visible area is used. A scale of 0 would give an empty picture and becomes
  // 1.0. Quality is passed on for jpeg alone, 80 when the client names none; a png request carries
  // no quality member.
  const Shot shots[] = {
      {"{}",
       R"({"format":"png","clip":{"x":10.0,"y":30.0,"width":800.0,"height":600.0,"scale":1.0}})"},
      // A client's clip is in page pixels; the capture takes the scroll out and puts it back.
      {R"({"clip":{"x":10,"y":20,"width":100,"height":50,"scale":2}})",
       R"({"format":"png","clip":{"x":10.0,"y":20.0,"width":100.0,"height":50.0,"scale":2.0}})"},
      {R"({"clip":{"x":0,"y":0,"width":100,"height":50,"scale":0}})",
       R"({"format":"png","clip":{"x":0.0,"y":0.0,"width":100.0,"height":50.0,"scale":1.0}})"},
      {R"({"format":"jpeg"})",
       R"({"format":"jpeg","clip":{"x":10.0,"y":30.0,"width":800.0,"height":600.0,"scale":1.0},"quality":80})"},
      {R"({"format":"jpeg","quality":55})",
       R"({"format":"jpeg","clip":{"x":10.0,"y":30.0,"width":800.0,"height":600.0,"scale":1.0},"quality":55})"},
  };
  for (const Shot& shot : shots) {
    layer->captures.clear();
    // The picture is the fake page's fixed answer, the same for every shot. What differs between
    // the shots is the request, which is checked in captures.
    EXPECT_EQ(through(s, "Page.captureScreenshot", shot.params),
              std::vector<std::string>{R"({"id":9,"result":{"data":"iVBORw0KGgo="}})"})
        << shot.params;
    ASSERT_EQ(layer->captures.size(), 1u) << shot.params;
    EXPECT_EQ(json::write(layer->captures[0]), shot.sent) << shot.params;
  }
  // A format the page is not asked for must be refused by name; a client that wanted webp would
  // otherwise take other bytes for it.
  EXPECT_EQ(
      through(s, "Page.captureScreenshot", R"({"format":"webp"})"),
      std::vector<std::string>{
          R"({"id":9,"error":{"code":-32000,"message":"the built-in browser captures png and jpeg, not webp"}})"});
}

TEST_F(DevToolsDomains, EmulationSetsAndClearsTheTabsViewport) {
  const std::string s = attach();
  const std::uint64_t tab = root.browser->current_tab;
  EXPECT_EQ(through(s, "Emulation.setDeviceMetricsOverride",
                    R"({"width":390,"height":844,"mobile":true,"deviceScaleFactor":1})"),
            std::vector<std::string>{R"({"id":9,"result":{}})"});
  // The members are width, height and mobile.
  EXPECT_EQ(root.browser->tab_viewports.at(tab), (app::TabViewport{390, 844, true}));
  // Pages are drawn at one device pixel per CSS pixel: another factor is refused, not ignored.
  EXPECT_EQ(
      through(s, "Emulation.setDeviceMetricsOverride",
              R"({"width":800,"height":600,"deviceScaleFactor":2.5})"),
      std::vector<std::string>{
          R"({"id":9,"error":{"code":-32000,"message":"the built-in browser draws pages at a device scale factor of 1, not 2.5"}})"});
  // A refused request must leave the override that was there before, not half of the new one.
  EXPECT_EQ(root.browser->tab_viewports.at(tab), (app::TabViewport{390, 844, true}));
  // Fractional sizes are kept as they come. The mobile flag counts when it is the JSON value true;
  // the number 1 is read as false. Leaving out deviceScaleFactor is accepted.
  through(s, "Emulation.setDeviceMetricsOverride", R"({"width":1024.5,"height":700,"mobile":1})");
  EXPECT_EQ(root.browser->tab_viewports.at(tab), (app::TabViewport{1024.5, 700, false}));
  through(s, "Emulation.setDeviceMetricsOverride", R"({"width":0,"height":700})");
  EXPECT_FALSE(root.browser->tab_viewports.contains(tab)) << "a zero width removes the override";
  // Set again so that the clear below has an override to remove; the zero width has just taken the
  // last one away.
  through(s, "Emulation.setDeviceMetricsOverride", R"({"width":390,"height":844})");
  EXPECT_EQ(through(s, "Emulation.clearDeviceMetricsOverride"),
            std::vector<std::string>{R"({"id":9,"result":{}})"});
  EXPECT_FALSE(root.browser->tab_viewports.contains(tab));
}

TEST_F(DevToolsDomains, APageThatNeverComesOrNeverShowsIsAnsweredAfterFourHundredRetries) {
  const std::string s = attach();
  root.browser->make_page = [](std::uint64_t,
                               const std::string&) -> std::expected<app::PageHandle, std::string> {
    // An empty handle is a success without a page, not an error: the handler is left waiting for a
    // page that does not come, which is the case its retry limit is for.
    return app::PageHandle{};
  };
  request(fmt::format(R"({{"id":9,"sessionId":"{}","method":"Page.getLayoutMetrics"}})", s));
  // Enough rounds for all 400 retries to run out. Exactly one answer may come of them, so a
  // request that went on after answering would be caught too.
  post_later(401);
  const auto answers = sent();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].find("the built-in browser could not open a page in this tab"),
            std::string::npos);
  // The count travels in the request under this name and must not leak into what the client reads.
  EXPECT_EQ(answers[0].find("_kvoRetry"), std::string::npos);

  // A page there but never on screen: the client's own retry count is honoured as it came.
  make_page();
  // No bounds and not visible: the page exists but is off screen, which gives a different message
  // from having no page at all.
  app::place_browser_page(*root.browser->current_page, std::nullopt, false);
  const std::string not_showing = fmt::format(
      R"J({{"id":9,"error":{{"code":-32000,"message":"the built-in browser's page is not showing (is something open over it?)"}},"sessionId":"{}"}})J",
      s);
  // Arriving with the count already at 400, the request has no retries left and is answered at
  // once, without post_later().
  request(fmt::format(
      R"({{"id":9,"sessionId":"{}","method":"Page.captureScreenshot","_kvoRetry":400}})", s));
  EXPECT_EQ(sent(), std::vector<std::string>{not_showing});
  // Behind the person's own overlay no retry can help: the answer comes at once.
  later.clear();
  root.model.chapters.push_back(app::Chapter{"m1", "the first prompt"});
  root.view.chapter_list_open = true;
  for (std::string_view method : {"Page.captureScreenshot", "Input.dispatchMouseEvent"}) {
    request(fmt::format(R"({{"id":9,"sessionId":"{}","method":"{}"}})", s, method));
    EXPECT_EQ(sent(), std::vector<std::string>{not_showing}) << method;
    // An empty queue shows that the request was given up, not answered and then tried again behind
    // the client's back.
    EXPECT_TRUE(later.empty()) << method << " is not retried";
  }
}

// A call that needs a page makes one for any tab the client lists, shown or not: the tab the
// window starts with while the client's own tab is shown, a tab the agent's tools opened empty,
// another session's tab. A tab never given an address opens the blank page, which its state and
// its target then name, and the tab shown stays shown; a navigate of a tab not shown makes its
// page blank too, and goes to the new address once the page has shown that.
TEST_F(DevToolsDomains, ACallThatNeedsAPageMakesOneForATabNotShown) {
  // Scripts other than the metrics one give a string that holds JSON, the wrapped form in which
  // the handler reads the value of an evaluation; the client is to see the number 1 from inside
  // it. The metrics script gets an empty object, which is enough because just the start of that
  // answer is compared.
  layer->evaluate = [](const apptest::ScriptCall& call) {
    if (!call.expression.starts_with("(() => { const d = document.documentElement;"))
      return apptest::AnsweringPageLayer::string_result(
          R"({"result":{"type":"number","value":1}})");
    return app::DevToolsAnswer{*json::parse(R"({"result":{"type":"object","value":{}}})"), ""};
  };
  const std::uint64_t start = root.browser->current_tab;
  // The client's own tab takes over the view, which leaves the starting tab open, listed, not
  // shown and without a page: the first of the three cases.
  request(R"({"id":1,"method":"Target.createTarget","params":{"url":"http://two.test/"}})");
  sent();
  const std::uint64_t shown = root.browser->current_tab;
  ASSERT_NE(shown, start);
  const std::uint64_t agents = app::open_session_tab(root, "ses_a");
  const std::uint64_t others = app::open_session_tab(root, "ses_b");
  connect(2);
  // This first message names ses_b for connection 2. The requests made later with request() carry
  // just a connection number, and the other session's tab has to be reached through this
  // connection. Its answer is dropped.
  app::handle_app_message(
      root, app::message::Cdp{2, std::string("ses_b"),
                              *json::parse(R"({"id":1,"method":"Browser.getVersion"})")});
  sent(2);
  struct Case {
    std::uint64_t tab;
    std::uint64_t connection;
    std::string method;
    std::string answer;  // how it begins
  };
  // The text ends in a comma because the sessionId member follows; just the beginning of each
  // answer is compared, so the session need not be spelled out.
  const std::string evaluated = R"({"id":9,"result":{"result":{"type":"number","value":1}},)";
  const Case cases[] = {
      {start, 1, "Runtime.evaluate", evaluated},
      {agents, 1, "Page.getLayoutMetrics", R"({"id":9,"result":{"layoutViewport")"},
      {others, 2, "Runtime.evaluate", evaluated}};
  for (const Case& c : cases) {
    request(fmt::format(
                R"({{"id":1,"method":"Target.attachToTarget","params":{{"targetId":"tab-{}"}}}})",
                c.tab),
            c.connection);
    // The answer to the attach is the last message, as an event may come before it.
    const std::string s =
        json::parse(sent(c.connection).back())->pointer("/result/sessionId")->as_string();
    // made lists the pages asked for, as pairs of tab and address. Emptied here, it must
    // afterwards hold this case's one page: not two for the same tab, and none for the tab in
    // view.
    made.clear();
    request(
        fmt::format(R"({{"id":9,"sessionId":"{}","method":"{}","params":{{"expression":"1"}}}})", s,
                    c.method),
        c.connection);
    // The request finds no page, has one made and is tried again from the later queue; a few
    // rounds let it finish.
    post_later(3);
    const auto answers = sent(c.connection);
    ASSERT_EQ(answers.size(), 1u) << c.method << " on tab " << c.tab;
    EXPECT_TRUE(answers[0].starts_with(c.answer)) << answers[0];
    EXPECT_EQ(made, (std::vector<std::pair<std::uint64_t, std::string>>{{c.tab, "about:blank"}}))
        << "tab " << c.tab;
    EXPECT_TRUE(app::browser_page_of_tab(root, c.tab));
    EXPECT_EQ(app::browser_tab_model(root, c.tab)->url, "about:blank");
    EXPECT_EQ(root.browser->current_tab, shown) << "the tab shown stays shown";
  }
  request(R"({"id":3,"method":"Target.getTargets"})");
  const auto list = json::parse(sent().at(0));
  // Stays empty when the starting tab is missing from the list, so the check below fails for that
  // as well as for a wrong address.
  std::string listed;
  for (const json::Value& t : list->pointer("/result/targetInfos")->as_array())
    if (t.find("targetId")->as_string() == fmt::format("tab-{}", start))
      listed = t.find("url")->as_string();
  EXPECT_EQ(listed, "about:blank");

  request(R"({"id":4,"method":"Target.createTarget","params":{"background":true}})");
  const auto behind =
      app::parse_target_id(json::parse(sent().at(0))->pointer("/result/targetId")->as_string());
  ASSERT_TRUE(behind);
  const std::string s = attach(*behind);
  // Both records are emptied, so the counts below cover this navigation alone.
  made.clear();
  layer->calls.clear();
  through(s, "Page.navigate", R"({"url":"http://three.test/"})");
  EXPECT_EQ(made, (std::vector<std::pair<std::uint64_t, std::string>>{{*behind, "about:blank"}}));
  EXPECT_TRUE(app::browser_page_of_tab(root, *behind));
  // The page has been made but has not shown its blank document yet, so the navigation must still
  // be held back.
  EXPECT_EQ(std::ranges::count(layer->calls, "Page.navigate"), 0);
  // The page process reports a load in two events, its start and its end. After both, drain() and
  // post_later() let the waiting navigation through, and it must reach the page exactly once.
  for (std::string_view type : {"loading", "loaded"})
    app::apply_page_event(
        root, *behind, *json::parse(fmt::format(R"({{"type":"{}","url":"about:blank"}})", type)));
  drain();
  post_later();
  EXPECT_EQ(std::ranges::count(layer->calls, "Page.navigate"), 1);
  EXPECT_EQ(app::browser_tab_model(root, *behind)->url, "http://three.test/");
}

// A page that answers nothing by itself: the test answers its calls, and reports its loads and
// dialogs as the page process would.
class DevToolsPageWaits : public apptest::DevToolsRequestFixture<apptest::FakePageLayer> {
 protected:
  std::string tab_id() const { return fmt::format("tab-{}", root.browser->current_tab); }
  void make_page() {
    root.model.browser->url = "http://c.test/";
    app::apply_made_page(root, root.browser->current_tab,
                         std::make_shared<app::BrowserPage>(layer));
    app::place_browser_page(*root.browser->current_page, app::PageBounds{0, 0, 800, 600}, true);
  }
  std::vector<std::string> through(const std::string& session, std::string_view method,
                                   std::string_view params = "{}") {
    request(fmt::format(R"({{"id":9,"sessionId":"{}","method":"{}","params":{}}})", session, method,
                        params));
    // The session id is cut out so that answers can be compared with fixed texts and with
    // started() and taken().
    return without_session(sent(), session);
  }
  // Takes its list by value and gives it back, so it can wrap sent() directly for messages that
  // come later than the request that caused them.
  static std::vector<std::string> without_session(std::vector<std::string> out,
                                                  const std::string& session) {
    for (std::string& text : out)
      if (const std::size_t at = text.find(fmt::format(R"(,"sessionId":"{}")", session));
          at != std::string::npos)
        text.erase(at, session.size() + 15);
    return out;
  }
  // Answers the page's call of `method` waiting longest.
  void answer(std::string_view method, std::string_view result) {
    // Takes the first call of that name whose reply is still there, so several calls of one method
    // are answered in the order they were made. An answered entry stays in pending with an empty
    // reply: counts over pending include it, and it is not answered twice.
    for (auto& [m, reply] : layer->pending)
      if (m == method && reply) {
        // The reply is taken out before it is called, and the function returns right after, so
        // pending is not walked any further once the reply has run and may have added calls to it.
        auto r = std::exchange(reply, nullptr);
        // A result that begins with "error " stands for a refusal by the page process: the text
        // after those 6 characters is the message. Anything else must be valid JSON, as it is
        // parsed without a check.
        if (result.starts_with("error "))
          r(app::DevToolsAnswer{std::nullopt, std::string(result.substr(6))});
        else
          r(app::DevToolsAnswer{*json::parse(result), ""});
        drain();
        return;
      }
    // Fails the test but lets it go on, so the later expectations still show what the client was
    // sent.
    ADD_FAILURE() << "the page was not asked for " << method;
  }
  // Goes to the current tab. Tests about a tab opened behind call apply_page_event themselves with
  // that tab's number.
  void page_event(std::string_view event) {
    app::apply_page_event(root, root.browser->current_tab, *json::parse(event));
    drain();
  }
  std::string started() const {
    return fmt::format(R"({{"method":"Page.frameStartedLoading","params":{{"frameId":"{}"}}}})",
                       tab_id());
  }
  // The answer of a navigate that the page took.
  std::string taken() const {
    // Without a session id, so it is compared with texts that went through without_session(). The
    // loader id is made from the tab's number, so on tab 3 every navigation answers with frame
    // tab-3 and loader L3.
    return fmt::format(R"({{"id":9,"result":{{"frameId":"{}","loaderId":"L{}"}}}})", tab_id(),
                       root.browser->current_tab);
  }
  // The current tab's page shows a new document, as the page process tells it.
  void shows(const std::string& url) {
    app::handle_app_message(root, app::page_event_message(root.browser->current_tab,
                                                          app::PageEventKind::LoadStarted, url));
  }
  // The endpoint's clock from now on: the steady clock's now, and as much later as the test
  // skips.
  std::shared_ptr<std::chrono::steady_clock::duration> skip_clock() {
    // Shared between the test and the clock function stored in root.devtools, which lives on after
    // this call. The start is read once, so the clock stands still until the test writes to the
    // duration: setting it to 10 s brings a limit of 10 s about at once, without waiting.
    auto skipped = std::make_shared<std::chrono::steady_clock::duration>();
    const auto start = std::chrono::steady_clock::now();
    root.devtools->clock = [start, skipped] { return start + *skipped; };
    return skipped;
  }
};

TEST_F(DevToolsPageWaits, ANavigationIsAnsweredOnceThePageTakesTheAddressOrSaysWhyNot) {
  make_page();
  const std::string s = attach();
  const std::string taken =
      fmt::format(R"({{"id":9,"result":{{"frameId":"{}","loaderId":"L{}"}}}})", tab_id(),
                  root.browser->current_tab);
  // Taken: announced once, answered when the page reports its new document.
  EXPECT_EQ(through(s, "Page.navigate", R"({"url":"http://d.test/"})"),
            std::vector<std::string>{started()});
  // An empty result is the page process accepting the address. That alone must not answer the
  // client, whose next call could still reach the old document.
  answer("Page.navigate", "{}");
  EXPECT_TRUE(sent().empty()) << "the page process took it; the page has not shown it yet";
  app::handle_app_message(
      root, app::page_event_message(root.browser->current_tab, app::PageEventKind::LoadStarted,
                                    "http://d.test/"));
  const auto loading = without_session(sent(), s);
  ASSERT_EQ(loading.size(), 2u) << ::testing::PrintToString(loading);
  // The answer comes before frameNavigated, so a client knows its navigation was taken when the
  // events of the new document arrive.
  EXPECT_EQ(loading[0], taken);
  EXPECT_TRUE(loading[1].starts_with(R"({"method":"Page.frameNavigated")")) << loading[1];

  // Not reached: the page process's own words.
  through(s, "Page.navigate", R"({"url":"http://nowhere.test/"})");
  // The ids X and Y are the page process's own and mean nothing to the client. The answer carries
  // the tab's frame id in their place, and no loader id, as no document was loaded.
  answer("Page.navigate",
         R"({"frameId":"X","loaderId":"Y","errorText":"net::ERR_NAME_NOT_RESOLVED"})");
  EXPECT_EQ(
      without_session(sent(), s),
      std::vector<std::string>{fmt::format(
          R"({{"id":9,"result":{{"frameId":"{}","errorText":"net::ERR_NAME_NOT_RESOLVED"}}}})",
          tab_id())});

  // Refused or given up by the page process: an error, sent once the tab is where it was.
  app::handle_app_message(
      root, app::page_event_message(root.browser->current_tab, app::PageEventKind::LoadStarted,
                                    "http://d.test/"));
  (void)sent();
  // A copy of the whole state, taken once the tab has settled on d.test. The model changes as soon
  // as a navigation is asked for, so a reference would change with it.
  const app::BrowserState before = *root.model.browser;
  // The two ways a navigation comes to nothing: a refusal by the page process, passed on as an
  // error, and an aborted load, which is a normal result with an errorText. In both the tab has to
  // return to the state saved above.
  const struct {
    std::string answer, sent;
  } stays[] = {
      {"error Cannot navigate to invalid URL",
       R"({"id":9,"error":{"code":-32000,"message":"Cannot navigate to invalid URL"}})"},
      {R"({"frameId":"X","errorText":"net::ERR_ABORTED"})",
       fmt::format(R"({{"id":9,"result":{{"frameId":"{}","errorText":"net::ERR_ABORTED"}}}})",
                   tab_id())},
  };
  for (const auto& c : stays) {
    through(s, "Page.navigate", R"({"url":"http://e.test/"})");
    // The address changes at once, before the page process has said anything. This makes sure that
    // there is something to undo.
    EXPECT_EQ(root.model.browser->url, "http://e.test/");
    answer("Page.navigate", c.answer);
    // The answer is sent from the later queue, after the tab's address, status and history have
    // been put back; a client that looks at the tab on receiving it sees the restored state.
    post_later();
    EXPECT_EQ(without_session(sent(), s), std::vector<std::string>{c.sent});
    EXPECT_EQ(root.model.browser->url, before.url) << c.answer;
    EXPECT_EQ(root.model.browser->status, before.status) << c.answer;
    EXPECT_EQ(root.model.browser->back_history, before.back_history) << c.answer;
  }
}

// At its limit a navigation the page has not taken is stopped, the tab back where it was, and the
// answer waits for the stop a moment at most: a page process that never says it stopped does not
// keep the client waiting, and is not taken to have stopped it. A second navigate to the address
// the first goes to follows the first's navigation, which the page process would not start again.
TEST_F(DevToolsPageWaits, ANavigationIsStoppedAtItsLimitAndAnsweredWhateverThePageProcessSays) {
  make_page();
  const std::string s = attach();
  const auto skipped = skip_clock();
  // Counts the calls made, answered or not, since answer() leaves its entry in the list.
  auto calls_of = [&](std::string_view method) {
    return std::ranges::count_if(layer->pending, [&](const auto& p) { return p.first == method; });
  };
  const app::BrowserState before = *root.model.browser;
  through(s, "Page.navigate", R"({"url":"http://d.test/"})");
  *skipped = std::chrono::seconds(10);
  // At exactly 10 s the limit has been reached. The stop goes out and the tab is put back in the
  // same round, while the client still waits for what the stop brings.
  post_later();
  EXPECT_EQ(calls_of("Page.stopLoading"), 1);
  EXPECT_TRUE(without_session(sent(), s).empty()) << "the stop has not been answered yet";
  EXPECT_EQ(root.model.browser->url, before.url) << "the tab is back on its page";
  EXPECT_EQ(root.model.browser->status, before.status);
  *skipped = std::chrono::seconds(11);
  // One second after the stop the wait for its answer is over too. With no word from the page
  // process, the message has to say that the navigation may still go on.
  post_later();
  EXPECT_EQ(
      without_session(sent(), s),
      std::vector<std::string>{
          R"J({"id":9,"error":{"code":-32000,"message":"the page did not leave for http://d.test/: it has not answered for 10 s (a script of its own may be running without end); the navigation could not be stopped and may still go on"}})J"});

  const std::string replaced = fmt::format(
      R"({{"id":9,"result":{{"frameId":"{}","errorText":"another navigation of the tab took its place"}}}})",
      tab_id());
  through(s, "Page.navigate", R"({"url":"http://e.test/"})");
  // The first request for e.test is answered as replaced and the second is announced in its place,
  // though the address is the same.
  EXPECT_EQ(through(s, "Page.navigate", R"({"url":"http://e.test/"})"),
            (std::vector<std::string>{replaced, started()}));
  // One call for d.test and one for e.test. The second request for e.test must not become a third.
  EXPECT_EQ(calls_of("Page.navigate"), 2) << "the page process was asked for e.test once";
  // Two answers are needed: the first goes to the call for d.test, which has been waiting since
  // before the limit, and the second to the one for e.test.
  answer("Page.navigate", "{}");
  answer("Page.navigate", "{}");
  shows("http://e.test/");
  const auto told = without_session(sent(), s);
  ASSERT_FALSE(told.empty());
  // The one answer left is that of the second request, since the first was already told it was
  // replaced.
  EXPECT_EQ(told[0], taken());
  EXPECT_EQ(root.model.browser->url, "http://e.test/");
}

// What the limit answers follows what the page process says of the navigation: stopped, it did
// not go; taken (its document is in), it goes once the page shows it, and a page that does not
// within a second is said to be held still, the navigation told as any other once it goes; a stop
// it refuses, or never answers, may not have taken.
TEST_F(DevToolsPageWaits, TheAnswerAtTheLimitSaysWhetherTheNavigationMayStillGo) {
  make_page();
  const std::string s = attach();
  const auto skipped = skip_clock();
  // What can happen to a navigation, played in the order a case lists. Limit and Grace move the
  // clock to 10 s and 11 s after the case began; the others are answers or events of the page
  // process.
  enum class Step { Taken, Aborted, Stopped, StopRefused, Limit, Grace, Shown };
  // The three answers a client can get: the navigation was taken, it certainly did not go, or it
  // was given up but may still go.
  enum class Told { Taken, DidNotLeave, MayGoOn };
  struct Case {
    std::string_view what;
    std::vector<Step> steps;
    Told told;
    // Whether Page.stopLoading must have been sent. It is not when the page process had already
    // taken the navigation by the limit: the new document is then on its way and there is nothing
    // left to stop.
    bool stop_asked;
  };
  using enum Step;
  // The steps can be named without their type, but Taken exists in both enums, so the outcomes
  // keep their Told:: prefix. In the two cases where the navigation is taken as the stop goes out,
  // the refused stop must not decide the answer; whether the page shows the document within the
  // second does.
  const Case cases[] = {
      {"stopped", {Limit, Aborted}, Told::DidNotLeave, true},
      {"the stop answered", {Limit, Stopped}, Told::DidNotLeave, true},
      {"the stop refused", {Limit, StopRefused, Grace}, Told::MayGoOn, true},
      {"the stop unanswered", {Limit, Grace}, Told::MayGoOn, true},
      {"taken, shown within the second", {Taken, Limit, Shown}, Told::Taken, false},
      {"taken, not shown", {Taken, Limit, Grace}, Told::MayGoOn, false},
      {"taken as the stop went", {Limit, Taken, StopRefused, Shown}, Told::Taken, true},
      {"taken as the stop went, not shown",
       {Limit, Taken, StopRefused, Grace},
       Told::MayGoOn,
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // An address of its own for each case, as a navigation to the address of an earlier one could
    // be treated as the same navigation.
    const std::string url = fmt::format("http://n{}.test/", ++n);
    // The clock runs on from case to case and is not set back, so times count from where the case
    // begins. The first case ends at 10 s, so the second has its limit at 20 s; the third starts
    // there, with its limit at 30 s and its grace over at 31 s.
    const auto base = *skipped;
    // Calls an earlier case left unanswered would otherwise be the first that answer() finds.
    layer->pending.clear();
    (void)sent();
    const app::BrowserState before = *root.model.browser;
    through(s, "Page.navigate", fmt::format(R"({{"url":"{}"}})", url));
    // Collects the messages of all the steps, since cases are answered at different steps.
    std::vector<std::string> told;
    for (const Step step : c.steps) {
      switch (step) {
        case Taken: answer("Page.navigate", "{}"); break;
        case Aborted: answer("Page.navigate", R"({"errorText":"net::ERR_ABORTED"})"); break;
        case Stopped: answer("Page.stopLoading", "{}"); break;
        case StopRefused: answer("Page.stopLoading", "error Not attached to an active page"); break;
        case Limit: *skipped = base + std::chrono::seconds(10); break;
        case Grace: *skipped = base + std::chrono::seconds(11); break;
        case Shown: shows(url); break;
      }
      post_later();
      for (std::string& m : without_session(sent(), s)) told.push_back(std::move(m));
    }
    const std::string script = fmt::format(
        "the page did not leave for {}: it has not answered for 10 s (a script of its own may be "
        "running without end)",
        url);
    // The expected answer in full. The two failures share their first part and differ in the
    // ending, which is there just when the stop is not known to have worked.
    const std::string answer_told =
        c.told == Told::Taken
            ? taken()
            : fmt::format(R"({{"id":9,"error":{{"code":-32000,"message":"{}{}"}}}})", script,
                          c.told == Told::MayGoOn
                              ? "; the navigation could not be stopped and may still go on"
                              : "");
    // Exactly one answer over the whole case: a step that comes after the client was answered,
    // such as a late event, must not answer it again.
    EXPECT_EQ(std::ranges::count_if(
                  told, [](const std::string& m) { return m.starts_with(R"({"id":9,)"); }),
              1)
        << c.what << ": " << ::testing::PrintToString(told);
    EXPECT_NE(std::ranges::find(told, answer_told), told.end())
        << c.what << ": " << ::testing::PrintToString(told);
    // calls keeps each call as the method followed by its parameters, hence the braces in the
    // text. It is emptied afterwards so the next case counts its own.
    EXPECT_EQ(std::ranges::count(layer->calls, "Page.stopLoading {}") > 0, c.stop_asked) << c.what;
    layer->calls.clear();
    if (c.told == Told::Taken) {
      EXPECT_EQ(root.model.browser->url, url) << c.what;
      continue;
    }
    EXPECT_EQ(root.model.browser->url, before.url) << c.what << ": the tab stays on its page";
    // A navigation that was stopped for certain ends here. One that may go on is now let through,
    // to see that the tab still follows it.
    if (c.told != Told::MayGoOn) continue;
    // It went after all: the tab follows, and the client hears of it as of any navigation.
    shows(url);
    const auto later_told = without_session(sent(), s);
    // Two events and no answer, as request 9 was answered at the limit: the start of the load,
    // then the new document.
    ASSERT_EQ(later_told.size(), 2u) << c.what << ": " << ::testing::PrintToString(later_told);
    EXPECT_EQ(later_told[0], started()) << c.what;
    EXPECT_TRUE(later_told[1].starts_with(R"({"method":"Page.frameNavigated")")) << c.what;
    EXPECT_EQ(root.model.browser->url, url) << c.what;
  }
}

// A page made a moment ago tells the blank document it began with after a client's navigation of
// it went out: that answers no navigation but one to the blank page itself.
TEST_F(DevToolsPageWaits, TheBlankDocumentAPageBeganWithAnswersNoNavigation) {
  make_page();
  const std::string s = attach();
  through(s, "Page.navigate", R"({"url":"http://d.test/"})");
  answer("Page.navigate", "{}");
  for (std::string_view type : {"loading", "loaded"})
    page_event(fmt::format(R"({{"type":"{}","url":"about:blank"}})", type));
  // Events of the blank document may be among these messages; what must not be there is an answer
  // to request 9, whose navigation goes to d.test.
  for (const std::string& m : without_session(sent(), s))
    EXPECT_FALSE(m.starts_with(R"({"id":9,)")) << m;
  // The document the navigation was for; its report is what releases the answer.
  shows("http://d.test/");
  const auto told = without_session(sent(), s);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told[0], taken());
}

// A tab with no page (one opened behind) has its page made blank, and the client's navigation goes
// once that page has shown its blank document, within the limit from the client's call; a newer
// navigate meanwhile takes the older's place.
TEST_F(DevToolsPageWaits, ANavigationOfATabWithoutAPageGoesOnceItsBlankPageShows) {
  // Installed before the first navigation so that every limit in this test is measured on the
  // clock the test moves.
  const auto skipped = skip_clock();
  // Opens a tab in the background and gives its number. It is not the current tab, so tab_id(),
  // started() and page_event() do not speak of it.
  auto behind = [&] {
    request(R"({"id":4,"method":"Target.createTarget","params":{"background":true}})");
    return *app::parse_target_id(
        json::parse(sent().at(0))->pointer("/result/targetId")->as_string());
  };
  auto navigate = [&](const std::string& session, std::string_view url) {
    return through(session, "Page.navigate", fmt::format(R"({{"url":"{}"}})", url));
  };
  // Reports the blank document's load for the given tab, then runs the queues, which is when a
  // navigation waiting for that page goes out.
  auto shows_blank = [&](std::uint64_t tab) {
    for (std::string_view type : {"loading", "loaded"})
      app::apply_page_event(
          root, tab, *json::parse(fmt::format(R"({{"type":"{}","url":"about:blank"}})", type)));
    drain();
    post_later();
  };

  const std::uint64_t first = behind();
  const std::string s = attach(first);
  (void)sent();
  EXPECT_TRUE(navigate(s, "http://a.test/").empty()) << "nothing is answered before the page is";
  EXPECT_EQ(made, (std::vector<std::pair<std::uint64_t, std::string>>{{first, "about:blank"}}));
  const auto replaced = navigate(s, "http://b.test/");
  // There is no frameStartedLoading beside this answer: neither navigation has left yet, so no
  // load has been announced.
  EXPECT_EQ(
      replaced,
      std::vector<std::string>{fmt::format(
          R"({{"id":9,"result":{{"frameId":"tab-{}","errorText":"another navigation of the tab took its place"}}}})",
          first)});
  EXPECT_TRUE(layer->calls.empty()) << ::testing::PrintToString(layer->calls);
  // Shown late: the limit still counts from the call.
  *skipped = std::chrono::seconds(9);
  shows_blank(first);
  // The blank page's load is told first, then the navigation's.
  const auto blank = without_session(sent(), s);
  ASSERT_FALSE(blank.empty());
  EXPECT_TRUE(blank.front().starts_with(R"({"method":"Page.frameNavigated")")) << blank.front();
  EXPECT_EQ(
      blank.back(),
      fmt::format(R"({{"method":"Page.frameStartedLoading","params":{{"frameId":"tab-{}"}}}})",
                  first));
  // Just the newer address reaches the page; a.test was replaced before the page could take it and
  // must leave no trace here.
  EXPECT_EQ(layer->calls, std::vector<std::string>{R"(Page.navigate {"url":"http://b.test/"})"});
  EXPECT_EQ(app::browser_tab_model(root, first)->url, "http://b.test/");
  *skipped = std::chrono::seconds(10);
  // The navigation reached the page at 9 s, yet it is stopped 1 s later: waiting for the blank
  // page used up the rest of its 10 s.
  post_later();
  EXPECT_EQ(layer->calls.back(), "Page.stopLoading {}");
  EXPECT_EQ(app::browser_tab_model(root, first)->url, "about:blank") << "the tab stays blank";
  // The abort confirms that the stop worked, so the answer below ends without the warning that the
  // navigation may still go on.
  answer("Page.navigate", R"({"errorText":"net::ERR_ABORTED"})");
  post_later();
  EXPECT_EQ(
      without_session(sent(), s),
      std::vector<std::string>{
          R"J({"id":9,"error":{"code":-32000,"message":"the page did not leave for http://b.test/: it has not answered for 10 s (a script of its own may be running without end)"}})J"});

  // A page that never shows its blank document: answered at the limit all the same.
  const std::uint64_t second = behind();
  const std::string t = attach(second);
  (void)sent();
  // The clock already stands at 10 s from the first tab, so this tab's limit falls at 20 s.
  const auto base = *skipped;
  EXPECT_TRUE(navigate(t, "http://c.test/").empty());
  *skipped = base + std::chrono::seconds(10);
  post_later();
  // No navigation was sent in this case, so the message is about the page that did not open and
  // not about an address.
  EXPECT_EQ(
      without_session(sent(), t),
      std::vector<std::string>{
          R"({"id":9,"error":{"code":-32000,"message":"the built-in browser could not open a page in this tab"}})"});
}

TEST_F(DevToolsPageWaits, ADialogIsToldAnsweredAndStopsWhatCannotRunMeanwhile) {
  make_page();
  const std::string s = attach();
  (void)sent();
  page_event(
      R"({"type":"dialog","kind":"prompt","message":"Name?","prompt":"Ada","url":"http://c.test/"})");
  // The event is built from the page process's own: its kind becomes type, its prompt becomes
  // defaultPrompt, and the frame is the tab's id. It is sent as the dialog opens, without a
  // request.
  EXPECT_EQ(
      without_session(sent(), s),
      std::vector<std::string>{fmt::format(
          R"({{"method":"Page.javascriptDialogOpening","params":{{"url":"http://c.test/","frameId":"{}","message":"Name?","type":"prompt","hasBrowserHandler":true,"defaultPrompt":"Ada"}}}})",
          tab_id())});
  // What needs the page itself is answered at once, saying why.
  const std::string blocked =
      R"({"id":9,"error":{"code":-32000,"message":"the page is showing a dialog (prompt \"Name?\"); answer it first"}})";
  // Scripts, pictures, measurements and input all need the page, which does nothing else while a
  // dialog is up. Retrying them would keep the client waiting for an answer that it has to give
  // itself, so each is refused at once.
  for (const auto& [method, params] : std::vector<std::pair<std::string, std::string>>{
           {"Runtime.evaluate", R"({"expression":"1"})"},
           {"Page.captureScreenshot", "{}"},
           {"Page.getLayoutMetrics", "{}"},
           {"Input.dispatchMouseEvent", R"({"type":"mousePressed","button":"left"})"},
           {"Input.insertText", R"({"text":"x"})"}})
    EXPECT_EQ(through(s, method, params), std::vector<std::string>{blocked}) << method;
  EXPECT_TRUE(later.empty()) << "nothing waits for the page";

  // Empty for now: the client's choice has been passed on, and the answer waits until the page
  // process confirms it.
  EXPECT_TRUE(
      through(s, "Page.handleJavaScriptDialog", R"({"accept":true,"promptText":"Bob"})").empty());
  EXPECT_EQ(layer->calls.back(),
            R"(Page.handleJavaScriptDialog {"accept":true,"promptText":"Bob"})");
  page_event(R"({"type":"dialog-closed","accepted":true,"input":"Bob"})");
  answer("Page.handleJavaScriptDialog", "{}");
  // The closing is told before the answer, in the order the page process reported them. Its
  // accepted and input become result and userInput.
  EXPECT_EQ(
      without_session(sent(), s),
      (std::vector<std::string>{
          fmt::format(
              R"({{"method":"Page.javascriptDialogClosed","params":{{"frameId":"{}","result":true,"userInput":"Bob"}}}})",
              tab_id()),
          R"({"id":9,"result":{}})"}));
  // The dialog is gone from the tab's state as well, so a second answer to it is refused and not
  // passed to the page.
  EXPECT_EQ(through(s, "Page.handleJavaScriptDialog", "{}"),
            std::vector<std::string>{
                R"({"id":9,"error":{"code":-32000,"message":"No dialog is showing"}})"});

  // A navigation ends a dialog before it leaves.
  page_event(R"({"type":"dialog","kind":"alert","message":"Hi","prompt":"","url":""})");
  // Emptied so that the two calls checked below are those of the navigation alone.
  layer->calls.clear();
  through(s, "Page.navigate", R"({"url":"http://f.test/"})");
  // The dismissal has to come first, as the open dialog would hold the navigation up. It is sent
  // with accept false, so nothing is agreed to on the person's behalf.
  ASSERT_EQ(layer->calls.size(), 2u) << ::testing::PrintToString(layer->calls);
  EXPECT_EQ(layer->calls[0], R"(Page.handleJavaScriptDialog {"accept":false})");
  EXPECT_EQ(layer->calls[1], R"(Page.navigate {"url":"http://f.test/"})");
}

TEST(DevToolsRecords, TargetFrameAndHistoryRecordsAndTheirReaders) {
  // An empty address is given as about:blank and an empty title as the address, so a client gets
  // neither blank. openerId is left out altogether when there is no opener.
  EXPECT_EQ(
      json::write(app::target_info_json(3, "", "", false, std::nullopt)),
      R"({"targetId":"tab-3","type":"page","title":"about:blank","url":"about:blank","attached":false,"canAccessOpener":false,"browserContextId":"default"})");
  EXPECT_EQ(
      json::write(app::target_info_json(3, "https://a.test/x", "", true, 2)),
      R"({"targetId":"tab-3","type":"page","title":"https://a.test/x","url":"https://a.test/x","attached":true,"canAccessOpener":false,"browserContextId":"default","openerId":"tab-2"})");
  struct Origin {
    std::string url, origin;
  };
  // The origin keeps the scheme, host and port and drops the path and query. An empty address
  // gives about:blank, and a file address just its scheme, whatever the path.
  for (const Origin& o : {Origin{"https://a.test:8443/path?q=1", "https://a.test:8443"},
                          Origin{"", "about:blank"}, Origin{"file:///C:/x.html", "file://"}})
    EXPECT_EQ(app::frame_info_json(1, o.url).find("securityOrigin")->as_string(), o.origin)
        << o.url;
  struct Id {
    std::string text;
    std::optional<std::uint64_t> tab;
  };
  // After the exact, case-sensitive prefix comes an unsigned number; a plus sign and leading zeros
  // are accepted, so both forms here mean tab 7. A missing number, a minus sign and trailing
  // letters give none, and so does 18446744073709551616, which is 2^64 and one more than 64 bits
  // can hold.
  for (const Id& id :
       {Id{"tab-+7", 7}, Id{"tab-007", 7}, Id{"Tab-7", {}}, Id{"tab-", {}}, Id{"tab--1", {}},
        Id{"tab-1a", {}}, Id{"tab-18446744073709551616", {}}, Id{"page-1", {}}})
    EXPECT_EQ(app::parse_target_id(id.text), id.tab) << id.text;
  // http and https are matched whatever their case, while about:blank is allowed just as it
  // stands: with a fragment added it is refused, as are the empty address and other schemes.
  for (const auto& [url, allowed] :
       std::vector<std::pair<std::string, bool>>{{"HTTPS://a.test/", true},
                                                 {"about:blank", true},
                                                 {"about:blank#x", false},
                                                 {"javascript:1", false},
                                                 {"", false}})
    EXPECT_EQ(app::is_navigable_url(url), allowed) << url;
  // A page that gives no metrics at all still yields a complete record, with zeros for the sizes
  // and positions and a scale of 1.0, so the client finds every member it expects.
  EXPECT_EQ(
      json::write(app::viewport_geometry(json::Value())),
      R"({"layoutViewport":{"pageX":0.0,"pageY":0.0,"clientWidth":0.0,"clientHeight":0.0},"visualViewport":{"offsetX":0.0,"offsetY":0.0,"pageX":0.0,"pageY":0.0,"clientWidth":0.0,"clientHeight":0.0,"scale":1.0,"zoom":1},"contentSize":{"x":0,"y":0,"width":0.0,"height":0.0},"cssLayoutViewport":{"pageX":0.0,"pageY":0.0,"clientWidth":0.0,"clientHeight":0.0},"cssVisualViewport":{"offsetX":0.0,"offsetY":0.0,"pageX":0.0,"pageY":0.0,"clientWidth":0.0,"clientHeight":0.0,"scale":1.0,"zoom":1},"cssContentSize":{"x":0,"y":0,"width":0.0,"height":0.0}})");
  // A member of the wrong type, here text for the horizontal scroll, must not spoil the others:
  // the scale of 1.5 still comes through.
  EXPECT_EQ(app::viewport_geometry(*json::parse(R"({"z":1.5,"sx":"no"})"))
                .pointer("/visualViewport/scale")
                ->to_f64(),
            1.5);
}

}  // namespace
