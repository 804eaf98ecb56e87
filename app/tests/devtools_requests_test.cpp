// DevTools requests on the UI thread, answered through the outbox of a connection the test
// reads: the version, targets and sessions, the errors of unknown methods and sessions, a page
// that is waited for, evaluation and pictures through the page, and closing only the tabs of
// the session in view.
#include "app/src/values/app_version.h"
#include "app/tests/devtools_request_fixture.h"

namespace {

using apptest::AnsweringPageLayer;

// Drives the request handler with JSON text and compares the exact text it queues for the client,
// so key order, error codes and wording are all pinned. request() speaks for connection 1 unless
// another number is given, and sent() takes out what was queued since its last call, which lets
// one test check several exchanges in turn. Attaching yields a session id that later requests
// carry. An evaluation that finds no page yet is posted to later, which the test plays back by
// hand.
class DevToolsRequests : public apptest::DevToolsRequestFixture<> {};

// The answer echoes the id as it came: a string stays a string, a number a number, and a request
// without one gets null. An unknown method is -32601, while a session that does not exist is
// -32000 and its id is repeated in the answer.
TEST_F(DevToolsRequests, TheVersionAndTheErrorsOfUnknownMethodsAndSessions) {
  request(R"({"id":"a","method":"Browser.getVersion"})");
  request(R"({"id":7,"method":"Page.navigate","params":{"url":"http://x.test/"}})");
  request(R"({"method":"Foo.bar"})");
  request(R"({"id":2,"sessionId":"S9-9","method":"Runtime.evaluate"})");
  EXPECT_EQ(
      sent(),
      (std::vector<std::string>{
          R"J({"id":"a","result":{"protocolVersion":"1.3","product":"quelvarine built-in browser (WebView2)","revision":")J" +
              std::string(app::kAppVersion) +
              R"J(","userAgent":"Mozilla/5.0 (Macintosh; Intel Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) quelvarine","jsVersion":""}})J",
          R"({"id":7,"error":{"code":-32601,"message":"'Page.navigate' wasn't found"}})",
          R"({"id":null,"error":{"code":-32601,"message":"'Foo.bar' wasn't found"}})",
          R"({"id":2,"error":{"code":-32000,"message":"Session with given id not found: S9-9"},"sessionId":"S9-9"})",
      }));
}

TEST_F(DevToolsRequests, AttachingGivesASessionThatEvaluatesInTheTabsPageOnceItIsMade) {
  root.model.browser->url = "http://site.test/";
  request(R"({"id":1,"method":"Target.getTargets"})");
  // No page has been made yet, so the title expected here is the tab's URL.
  EXPECT_EQ(
      sent(),
      std::vector<std::string>{fmt::format(
          R"({{"id":1,"result":{{"targetInfos":[{{"targetId":"tab-{0}","type":"page","title":"http://site.test/","url":"http://site.test/","attached":false,"canAccessOpener":false,"browserContextId":"default"}}]}}}})",
          root.browser->current_tab)});
  request(
      fmt::format(R"({{"id":1,"method":"Target.attachToTarget","params":{{"targetId":"tab-{}"}}}})",
                  root.browser->current_tab));
  const auto attached = sent();
  ASSERT_EQ(attached.size(), 2u);
  EXPECT_TRUE(
      attached[0].starts_with(R"({"method":"Target.attachedToTarget","params":{"sessionId":"S1-)"))
      << "the event comes before the answer";
  // The id is read from the answer because its part after S1- is not fixed by this test; the later
  // steps name it.
  const std::string session = json::parse(attached[1])->pointer("/result/sessionId")->as_string();

  request(fmt::format(R"({{"id":3,"sessionId":"{}","method":"Network.enable"}})", session));
  EXPECT_EQ(sent(), std::vector<std::string>{
                        fmt::format(R"({{"id":3,"result":{{}},"sessionId":"{}"}})", session)});

  // The page's answer to the evaluation script is the client's answer as a JSON text.
  layer->evaluate = [](const apptest::ScriptCall&) {
    // This text is itself an object with a result key, and the handler puts it whole under its own
    // result, which is why the expected answer below nests result twice.
    return AnsweringPageLayer::string_result(
        R"({"result":{"type":"number","value":3,"description":"3"}})");
  };
  request(fmt::format(
      R"({{"id":4,"sessionId":"{}","method":"Runtime.evaluate","params":{{"expression":"1 + 2"}}}})",
      session));
  EXPECT_TRUE(sent().empty()) << "the page is being made";
  ASSERT_EQ(later.size(), 1u);
  const auto* retry = get_if<app::message::Cdp>(&later[0]);
  ASSERT_TRUE(retry);
  // The message waiting in later is the client's own request, marked with a retry count of 1. It
  // must be looked at before the next step moves it out, because retry points into later[0].
  EXPECT_EQ(json::write(*retry->request.find("_kvoRetry")), "1");
  app::handle_app_message(root, std::move(later[0]));
  EXPECT_EQ(
      sent(),
      std::vector<std::string>{fmt::format(
          R"({{"id":4,"result":{{"result":{{"type":"number","value":3,"description":"3"}}}},"sessionId":"{}"}})",
          session)});
  // A picture is taken of a page on screen.
  app::place_browser_page(*root.browser->current_page, app::PageBounds{0, 0, 800, 600}, true);
  request(fmt::format(R"({{"id":5,"sessionId":"{}","method":"Page.captureScreenshot"}})", session));
  EXPECT_EQ(sent(),
            std::vector<std::string>{fmt::format(
                R"({{"id":5,"result":{{"data":"iVBORw0KGgo="}},"sessionId":"{}"}})", session)});

  // Closing the connection has to drop the session, so Network.enable, which succeeded through the
  // same id above, now fails.
  app::handle_app_message(root, app::message::CdpClosed{1});
  request(fmt::format(R"({{"id":6,"sessionId":"{}","method":"Network.enable"}})", session));
  EXPECT_NE(sent().at(0).find("Session with given id not found"), std::string::npos)
      << "a closed connection leaves no session behind";
}

TEST_F(DevToolsRequests, OnlyATabOfTheSessionInViewCloses) {
  const std::uint64_t other = app::add_browser_tab(*root.browser, "ses_b");
  root.browser->parked_tabs[other] = app::ParkedTab{app::BrowserState{}, nullptr};
  // This message comes from connection 2 and names ses_b, the tab's owner, as its session. Owning
  // the tab is not enough: ses_b is not in view, so the tab must stay in tab_order.
  app::handle_app_message(
      root, app::message::Cdp{
                2, std::string("ses_b"),
                *json::parse(fmt::format(
                    R"({{"id":1,"method":"Target.closeTarget","params":{{"targetId":"tab-{}"}}}})",
                    other))});
  EXPECT_NE(std::ranges::find(root.browser->tab_order, other), root.browser->tab_order.end());
  request(fmt::format(
      R"({{"id":2,"method":"Target.closeTarget","params":{{"targetId":"tab-{}"}}}})", other));
  EXPECT_EQ(sent(),
            std::vector<std::string>{
                R"({"id":2,"error":{"code":-32000,"message":"No target with given id found"}})"})
      << "connection 1 works for the session in view, which does not own the tab";
}

TEST_F(DevToolsRequests, AConnectionReachesOnlyTheSessionsAndContextsItAttached) {
  connect(2);
  // Attaching comes first because createTarget below changes current_tab, and this session must be
  // on the tab that was there before.
  const std::string mine = attach(root.browser->current_tab);
  // Connection 2 opens a tab of its own, attaches it and makes a world in it.
  request(R"({"id":1,"method":"Target.createTarget","params":{"url":"http://two.test/"}})", 2);
  const std::uint64_t tab = root.browser->current_tab;
  request(
      fmt::format(R"({{"id":2,"method":"Target.attachToTarget","params":{{"targetId":"tab-{}"}}}})",
                  tab),
      2);
  // Attaching queues an event and then the answer, so the answer is the last entry.
  const std::string theirs = json::parse(sent(2).back())->pointer("/result/sessionId")->as_string();
  request(
      fmt::format(
          R"({{"id":3,"sessionId":"{}","method":"Page.createIsolatedWorld","params":{{"frameId":"tab-{}","worldName":"w"}}}})",
          theirs, tab),
      2);
  const std::uint64_t world =
      json::parse(sent(2).back())->pointer("/result/executionContextId")->as_u64();
  (void)sent();

  // Connection 1 names that world, and that session, through its own session: neither is there.
  request(fmt::format(
      R"({{"id":4,"sessionId":"{}","method":"Runtime.evaluate","params":{{"expression":"1","contextId":{}}}}})",
      mine, world));
  request(fmt::format(
      R"({{"id":5,"method":"Target.detachFromTarget","params":{{"sessionId":"{}"}}}})", theirs));
  // Both refusals read as if the ids did not exist. The first carries a sessionId because it was
  // asked through a session; the second was asked on the connection itself and has none.
  EXPECT_EQ(
      sent(),
      (std::vector<std::string>{
          fmt::format(
              R"({{"id":4,"error":{{"code":-32000,"message":"Cannot find context with specified id"}},"sessionId":"{}"}})",
              mine),
          R"({"id":5,"error":{"code":-32000,"message":"No session with given id"}})"}));
  EXPECT_TRUE(sent(2).empty()) << "connection 2 was not detached";
  request(
      fmt::format(R"({{"id":6,"method":"Target.detachFromTarget","params":{{"sessionId":"{}"}}}})",
                  theirs),
      2);
  // The detach event is queued ahead of the answer, the same order as on attaching.
  EXPECT_EQ(
      sent(2),
      (std::vector<std::string>{
          fmt::format(
              R"({{"method":"Target.detachedFromTarget","params":{{"sessionId":"{}","targetId":"tab-{}"}}}})",
              theirs, tab),
          R"({"id":6,"result":{}})"}))
      << "its own connection detaches it";
}

}  // namespace
