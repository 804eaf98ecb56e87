// The page process's DevTools pipe against a peer of the test's own: NUL-ended JSON both ways,
// answers matched to their calls, a page's target made and attached before its calls go out,
// page events (dialogs and opened windows among them), screencast frames decoded and
// acknowledged, a closed page's end (its target's too when it comes after the close), the peer's
// end, and the document request a navigation waits for.
#include "app/src/browser/chromium_browser.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace std::literals;

namespace {

// A 1 × 1 PNG.
constexpr std::string_view kPixel =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg"
    "==";

json::Value parse(std::string_view text) { return *json::parse(text); }

// Reads the application's messages and answers each with what `answer` gives.
class FakePeer {
 public:
  using Answer = std::function<std::vector<json::Value>(const json::Value& request)>;
  explicit FakePeer(Answer answer) : answer_(std::move(answer)) {
    int sv[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    theirs_ = sv[0];
    ours_.reset(sv[1]);
    thread_ = std::thread([this] { run(); });
  }
  ~FakePeer() {
    close();
    thread_.join();
  }
  platform::UniqueFd take_end() { return platform::UniqueFd(theirs_); }
  void send(const json::Value& message) { send_together({message}); }
  // In one write, so that the application reads them at once.
  void send_together(const std::vector<json::Value>& messages) {
    std::string text;
    for (const json::Value& m : messages) {
      text += json::write(m);
      text.push_back('\0');
    }
    std::lock_guard lock(write_);
    (void)::send(ours_.get(), text.data(), text.size(), MSG_NOSIGNAL);
  }
  void close() { ::shutdown(ours_.get(), SHUT_RDWR); }
  std::vector<json::Value> received() {
    std::lock_guard lock(seen_mutex_);
    return seen_;
  }

 private:
  void run() {
    app::NulFramer framer;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(ours_.get(), buffer, sizeof buffer);
      if (n <= 0) return;
      for (const std::string& text : framer.feed(std::string_view(buffer, std::size_t(n)))) {
        json::Value request = parse(text);
        {
          std::lock_guard lock(seen_mutex_);
          seen_.push_back(request);
        }
        for (const json::Value& m : answer_(request)) send(m);
      }
    }
  }
  Answer answer_;
  int theirs_ = -1;
  platform::UniqueFd ours_;
  std::mutex write_, seen_mutex_;
  std::vector<json::Value> seen_;
  std::thread thread_;
};

json::Value reply(const json::Value& request, json::Value result) {
  json::Value m = json::Value::object();
  m.set("id", *request.find("id"));
  m.set("result", std::move(result));
  if (const json::Value* s = request.find("sessionId")) m.set("sessionId", *s);
  return m;
}

std::string method_of(const json::Value& m) {
  const json::Value* v = m.find("method");
  return v && v->is_string() ? v->as_string() : "";
}

// Answers like the page process: targets, sessions, and {} for the rest.
std::vector<json::Value> browser_like(const json::Value& request) {
  const std::string method = method_of(request);
  if (method == "Target.createTarget") return {reply(request, parse(R"({"targetId":"T1"})"))};
  if (method == "Target.attachToTarget") return {reply(request, parse(R"({"sessionId":"S1"})"))};
  if (method == "Page.screencastFrameAck") return {};
  if (method == "Runtime.evaluate")
    return {reply(request, parse(R"({"result":{"type":"number","value":42}})"))};
  if (method == "Fail.please") {
    json::Value m = parse(R"({"error":{"code":-32601,"message":"'Fail.please' wasn't found"}})");
    m.set("id", *request.find("id"));
    return {m};
  }
  return {reply(request, json::Value::object())};
}

class DevToolsPipeTest : public ::testing::Test {
 protected:
  void start(FakePeer::Answer answer) {
    peer_.emplace(std::move(answer));
    platform::UniqueFd end = peer_->take_end();
    platform::UniqueFd reading(::fcntl(end.get(), F_DUPFD_CLOEXEC, 0));
    browser_ = app::ChromiumBrowser::over(std::move(end), std::move(reading),
                                          [this] { woken_.store(true); });
  }
  // Pumps until `done` holds, at most `limit`.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::seconds limit = std::chrono::seconds(2)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (woken_.exchange(false))
        browser_->pump([this](std::uint64_t tab, const json::Value& e) {
          events_.push_back(std::to_string(tab) + " " + json::write(e));
          if (on_event_) on_event_(tab, e);
        });
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::optional<FakePeer> peer_;
  std::shared_ptr<app::ChromiumBrowser> browser_;
  std::atomic<bool> woken_{false};
  std::vector<std::string> events_;
  // Runs while each event is handled, as the application's handler does.
  std::function<void(std::uint64_t, const json::Value&)> on_event_;
};

TEST(NulFramer, SplitsMessagesWhereverTheBytesBreak) {
  app::NulFramer framer;
  EXPECT_TRUE(framer.feed("{\"a\"").empty());
  EXPECT_EQ(framer.feed(":1}\0{}\0{\"b"sv), (std::vector<std::string>{"{\"a\":1}", "{}"}));
  EXPECT_EQ(framer.feed("\":2}\0"sv), (std::vector<std::string>{"{\"b\":2}"}));
  EXPECT_TRUE(framer.feed("").empty());
}

TEST_F(DevToolsPipeTest, AnswersReachTheirCallsAndErrorsCarryThePeersMessage) {
  start(browser_like);
  std::vector<std::string> answers;
  auto record = [&](app::DevToolsAnswer a) {
    answers.push_back(a.result ? json::write(*a.result) : "error " + a.error);
  };
  browser_->pipe().call("Browser.getVersion", json::Value::object(), std::nullopt, record);
  browser_->pipe().call("Fail.please", json::Value::object(), std::nullopt, record);
  ASSERT_TRUE(pump_until([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (std::vector<std::string>{"{}", "error 'Fail.please' wasn't found"}));
  // Every message went out with its own id.
  const auto seen = peer_->received();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(method_of(seen[0]), "Browser.getVersion");
  EXPECT_NE(json::write(*seen[0].find("id")), json::write(*seen[1].find("id")));
}

TEST_F(DevToolsPipeTest, APagesCallsWaitForItsSessionAndItsEventsNameItsTab) {
  start(browser_like);
  std::shared_ptr<app::ChromiumPage> page = browser_->make_page(7, "http://127.0.0.1:1/a");
  std::string script;
  std::string error;
  ASSERT_TRUE(page->run_script(
      "6 * 7", [&](std::string r) { script = r; }, error));
  ASSERT_TRUE(pump_until([&] { return !script.empty(); }));
  EXPECT_EQ(script, "42");
  std::vector<std::string> order;
  for (const json::Value& m : peer_->received()) {
    const json::Value* s = m.find("sessionId");
    order.push_back(method_of(m) + (s ? " " + s->as_string() : ""));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Target.setDiscoverTargets", "Target.createTarget",
                                             "Target.attachToTarget", "Page.enable S1",
                                             "Runtime.enable S1", "Runtime.addBinding S1",
                                             "Page.addScriptToEvaluateOnNewDocument S1",
                                             "Page.navigate S1", "Runtime.evaluate S1"}))
      << "the address loads only once the title script is in place";

  peer_->send(parse(R"({"method":"Runtime.bindingCalled","sessionId":"S1","params":
      {"name":"quelvarineTitle","payload":"Garden","executionContextId":1}})"));
  peer_->send(parse(R"({"method":"Page.frameNavigated","sessionId":"S1","params":{"frame":
      {"id":"T1","url":"http://127.0.0.1:1/b"}}})"));
  peer_->send(parse(R"({"method":"Page.frameNavigated","sessionId":"S1","params":{"frame":
      {"id":"F2","parentId":"T1","url":"http://ads.test/"}}})"));
  peer_->send(parse(R"({"method":"Page.loadEventFired","sessionId":"S1","params":{}})"));
  peer_->send(parse(R"({"method":"Page.loadEventFired","sessionId":"S9","params":{}})"));
  ASSERT_TRUE(pump_until([&] { return events_.size() >= 3; }));
  EXPECT_EQ(events_,
            (std::vector<std::string>{R"(7 {"type":"title","title":"Garden"})",
                                      R"(7 {"type":"loading","url":"http://127.0.0.1:1/b"})",
                                      R"(7 {"type":"loaded","url":"http://127.0.0.1:1/b"})"}));
}

TEST_F(DevToolsPipeTest, ScreencastFramesAreDecodedOffTheUiThreadAndAcknowledged) {
  start(browser_like);
  std::shared_ptr<app::ChromiumPage> page = browser_->make_page(3, "about:blank");
  ASSERT_TRUE(page->set_bounds({0, 0, 400, 300}));
  ASSERT_TRUE(page->set_visible(true));
  ASSERT_TRUE(pump_until([&] { return page->session().has_value(); }));
  json::Value frame = parse(R"({"method":"Page.screencastFrame","sessionId":"S1","params":
      {"sessionId":5,"metadata":{"deviceWidth":400,"deviceHeight":300}}})");
  frame.find("params")->set("data", std::string(kPixel));
  peer_->send(frame);
  ASSERT_TRUE(pump_until([&] { return !events_.empty(); }));
  EXPECT_EQ(events_.front(), R"(3 {"type":"frame"})");
  const auto shown = page->latest_frame();
  ASSERT_TRUE(shown && shown->picture);
  EXPECT_EQ(shown->picture->width, 1u);
  EXPECT_EQ(shown->number, 1u);
  EXPECT_EQ(shown->css_width, 400);
  bool acked = false, sized = false, cast = false;
  // The acknowledgement goes out from the reader thread and the page's set-up from this one; the
  // peer reads them in its own time and in either order.
  EXPECT_TRUE(pump_until([&] {
    for (const json::Value& m : peer_->received()) {
      if (method_of(m) == "Page.screencastFrameAck")
        acked = json::write(*m.find("params")) == R"({"sessionId":5})";
      if (method_of(m) == "Emulation.setDeviceMetricsOverride")
        sized = json::write(*m.find("params")) ==
                R"({"width":400,"height":300,"deviceScaleFactor":1,"mobile":false})";
      cast = cast || method_of(m) == "Page.startScreencast";
    }
    return acked && sized && cast;
  }));
  EXPECT_TRUE(acked);
  EXPECT_TRUE(sized);
  EXPECT_TRUE(cast);
}

// The page process puts back the size a page had when a picture of it began: a size given while
// the picture is taken is given again once it is.
TEST_F(DevToolsPipeTest, ASizeGivenWhileAPictureIsTakenIsGivenAgainAfterIt) {
  start([](const json::Value& request) -> std::vector<json::Value> {
    if (method_of(request) == "Page.captureScreenshot") return {};
    return browser_like(request);
  });
  std::shared_ptr<app::ChromiumPage> page = browser_->make_page(3, "about:blank");
  ASSERT_TRUE(page->set_bounds({0, 0, 400, 300}));
  ASSERT_TRUE(page->set_visible(true));
  auto sent = [&](std::string_view method, std::string_view params = {}) {
    std::vector<json::Value> out;
    for (const json::Value& m : peer_->received())
      if (method_of(m) == method && (params.empty() || json::write(*m.find("params")) == params))
        out.push_back(m);
    return out;
  };
  ASSERT_TRUE(pump_until([&] { return !sent("Page.captureScreenshot").empty(); }));
  constexpr std::string_view kTaller =
      R"({"width":400,"height":320,"deviceScaleFactor":1,"mobile":false})";
  ASSERT_TRUE(page->set_bounds({0, 0, 400, 320}));
  ASSERT_TRUE(
      pump_until([&] { return sent("Emulation.setDeviceMetricsOverride", kTaller).size() == 1; }));
  json::Value picture = json::Value::object();
  picture.set("data", std::string(kPixel));
  peer_->send(reply(sent("Page.captureScreenshot").front(), std::move(picture)));
  EXPECT_TRUE(
      pump_until([&] { return sent("Emulation.setDeviceMetricsOverride", kTaller).size() == 2; }));
}

// Frames keep coming while the browser goes away: each is still acknowledged through the pipe
// that read it, which lives until its reader has stopped.
TEST_F(DevToolsPipeTest, FramesArrivingWhileTheBrowserGoesAwayAreAcknowledgedSafely) {
  const json::Value frame =
      parse(R"({"method":"Page.screencastFrame","sessionId":"S1","params":{"sessionId":5}})");
  for (int round = 0; round < 20; ++round) {
    start(browser_like);
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
      while (flooding.load()) peer_->send(frame);
    });
    ASSERT_TRUE(pump_until([&] { return peer_->received().size() > 2; }));
    browser_.reset();
    flooding.store(false);
    flood.join();
    peer_.reset();
  }
}

TEST_F(DevToolsPipeTest, DialogsAndOpenedWindowsAreToldAndAClosedPageEndsItsWork) {
  start([](const json::Value& request) -> std::vector<json::Value> {
    const std::string method = method_of(request);
    const json::Value* target = request.pointer("/params/targetId");
    if (method == "Target.attachToTarget" && target && target->as_string() == "T2")
      return {reply(request, parse(R"({"sessionId":"S2"})"))};
    const json::Value* e = request.pointer("/params/expression");
    if (method == "Runtime.evaluate" && e && e->as_string().starts_with("[location.href"))
      return {reply(request, parse(R"({"result":{"type":"object",
                                  "value":["http://127.0.0.1:1/w","complete","Written"]}})"))};
    if (method == "Hang.please") return {};
    return browser_like(request);
  });
  std::shared_ptr<app::ChromiumPage> page = browser_->make_page(7, "http://127.0.0.1:1/a");
  ASSERT_TRUE(pump_until([&] { return page->session().has_value(); }));
  peer_->send(parse(R"({"method":"Page.javascriptDialogOpening","sessionId":"S1","params":
      {"url":"http://127.0.0.1:1/a","message":"Sure?","type":"confirm","defaultPrompt":""}})"));
  peer_->send(parse(R"({"method":"Page.javascriptDialogClosed","sessionId":"S1","params":
      {"result":true,"userInput":""}})"));
  ASSERT_TRUE(pump_until([&] { return events_.size() >= 2; }));
  EXPECT_EQ(
      events_,
      (std::vector<std::string>{
          R"(7 {"type":"dialog","kind":"confirm","message":"Sure?","prompt":"","url":"http://127.0.0.1:1/a"})",
          R"(7 {"type":"dialog-closed","accepted":true,"input":""})"}));

  // A window the page opens is taken on by the tab that shows it, which learns its state; one
  // nobody takes is closed.
  events_.clear();
  std::shared_ptr<app::ChromiumPage> popup;
  on_event_ = [&](std::uint64_t, const json::Value& e) {
    const json::Value* type = e.find("type");
    if (type->as_string() == "popup" && e.find("target")->as_string() == "T2")
      popup = browser_->take_popup("T2", 8);
  };
  peer_->send(parse(R"({"method":"Page.windowOpen","sessionId":"S1","params":
      {"url":"http://127.0.0.1:1/w","windowName":"_blank","userGesture":true}})"));
  peer_->send(parse(R"({"method":"Target.targetCreated","params":{"targetInfo":
      {"targetId":"T2","type":"page","url":"","openerId":"T1"}}})"));
  peer_->send(parse(R"({"method":"Target.targetCreated","params":{"targetInfo":
      {"targetId":"T3","type":"page","url":"about:blank","openerId":"T1"}}})"));
  ASSERT_TRUE(pump_until([&] { return events_.size() >= 5; })) << ::testing::PrintToString(events_);
  EXPECT_EQ(events_, (std::vector<std::string>{
                         R"(7 {"type":"popup","target":"T2","url":"http://127.0.0.1:1/w"})",
                         R"(7 {"type":"popup","target":"T3","url":"about:blank"})",
                         R"(8 {"type":"loading","url":"http://127.0.0.1:1/w"})",
                         R"(8 {"type":"loaded","url":"http://127.0.0.1:1/w"})",
                         R"(8 {"type":"title","title":"Written"})"}));
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->tab(), 8u);
  EXPECT_EQ(popup->session(), "S2");

  // Closing ends the page's target at once, and the calls still waiting fail.
  std::vector<std::string> answers;
  page->call("Hang.please", json::Value::object(),
             [&](app::DevToolsAnswer a) { answers.push_back(a.error); });
  page->close();
  page->call("Page.reload", json::Value::object(),
             [&](app::DevToolsAnswer a) { answers.push_back(a.error); });
  ASSERT_TRUE(pump_until([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (std::vector<std::string>{"the tab was closed", "the tab was closed"}));
  std::vector<std::string> closed;
  ASSERT_TRUE(pump_until([&] {
    closed.clear();
    for (const json::Value& m : peer_->received())
      if (method_of(m) == "Target.closeTarget")
        closed.push_back(m.pointer("/params/targetId")->as_string());
    return closed.size() == 2;
  }));
  EXPECT_EQ(closed, (std::vector<std::string>{"T3", "T1"}));
}

// A page taken on blank is told as it stands; a new document that came in the same breath is newer
// than that, and what was told of the blank one does not follow it.
TEST_F(DevToolsPipeTest, WhatABlankPageHeldGivesWayToTheDocumentThatCameWithIt) {
  start([](const json::Value& request) -> std::vector<json::Value> {
    const json::Value* e = request.pointer("/params/expression");
    if (method_of(request) == "Runtime.evaluate" && e &&
        e->as_string().starts_with("[location.href"))
      return {};
    return browser_like(request);
  });
  std::shared_ptr<app::ChromiumPage> page = browser_->make_page(7, "about:blank");
  std::optional<json::Value> asked;
  ASSERT_TRUE(pump_until([&] {
    for (const json::Value& m : peer_->received()) {
      const json::Value* e = m.pointer("/params/expression");
      if (e && e->as_string().starts_with("[location.href")) asked = m;
    }
    return asked.has_value();
  }));
  events_.clear();
  peer_->send_together(
      {reply(*asked,
             parse(R"({"result":{"type":"object","value":["about:blank","complete",""]}})")),
       parse(R"({"method":"Page.frameNavigated","sessionId":"S1","params":{"frame":
           {"id":"T1","url":"http://127.0.0.1:1/b"}}})")});
  // Both are read before anything is pumped: the peer's end comes after them.
  peer_->close();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!browser_->ended() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(browser_->ended());
  ASSERT_TRUE(pump_until([&] { return !events_.empty(); }));
  EXPECT_EQ(events_,
            (std::vector<std::string>{R"(7 {"type":"loading","url":"http://127.0.0.1:1/b"})",
                                      R"(0 {"type":"ended"})"}));
}

// A page whose tab closed while its target was being made or attached ends that target as it
// comes, whether the page was closed or let go: the page process keeps no page for a closed tab.
TEST_F(DevToolsPipeTest, APageClosedBeforeItsTargetCameEndsTheTargetAsItComes) {
  struct Case {
    std::string_view what;
    // The attach is answered only after the page has ended.
    bool attached_late;
    // The page's last holder lets it go rather than closing it.
    bool let_go;
  };
  const Case cases[] = {{"closed while its target is made", false, false},
                        {"let go while its target is made", false, true},
                        {"closed while its target is attached", true, false}};
  for (const Case& c : cases) {
    browser_.reset();
    auto attach_asked = std::make_shared<std::atomic<bool>>(false);
    start([late = c.attached_late, attach_asked](const json::Value& request) {
      if (late && method_of(request) == "Target.attachToTarget") {
        attach_asked->store(true);
        return std::vector<json::Value>{};
      }
      return browser_like(request);
    });
    std::shared_ptr<app::ChromiumPage> page = browser_->make_page(7, "http://127.0.0.1:1/a");
    if (c.attached_late) {
      ASSERT_TRUE(pump_until([&] { return attach_asked->load(); })) << c.what;
    }
    if (c.let_go)
      page.reset();
    else
      page->close();
    std::vector<std::string> closed;
    EXPECT_TRUE(pump_until([&] {
      closed.clear();
      for (const json::Value& m : peer_->received())
        if (method_of(m) == "Target.closeTarget")
          closed.push_back(m.pointer("/params/targetId")->as_string());
      return !closed.empty();
    })) << c.what;
    EXPECT_EQ(closed, (std::vector<std::string>{"T1"})) << c.what;
  }
}

// A close the page process answers but does not carry out (it drops one asked while the page
// takes a document from another process) is asked again, a second later, until the page process
// says the target is gone.
TEST_F(DevToolsPipeTest, ACloseNotCarriedOutIsAskedAgainUntilTheTargetIsGone) {
  start(browser_like);
  std::shared_ptr<app::ChromiumPage> page = browser_->make_page(7, "http://127.0.0.1:1/a");
  ASSERT_TRUE(pump_until([&] { return page->session().has_value(); }));
  page->close();
  auto closes = [&] {
    std::size_t n = 0;
    for (const json::Value& m : peer_->received())
      n += method_of(m) == "Target.closeTarget" &&
           m.pointer("/params/targetId")->as_string() == "T1";
    return n;
  };
  // A bound on waiting, not a speed check.
  ASSERT_TRUE(pump_until([&] { return closes() >= 2; }, std::chrono::seconds(30)));
  peer_->send(parse(R"({"method":"Target.targetDestroyed","params":{"targetId":"T1"}})"));
  EXPECT_TRUE(pump_until([&] { return !browser_->page_processes().closing(); }))
      << "the closes stop once the target is gone";
}

TEST_F(DevToolsPipeTest, WhenThePeerEndsEveryWaitingCallFailsAndTheEndIsToldOnce) {
  start([](const json::Value&) { return std::vector<json::Value>{}; });
  std::vector<std::string> errors;
  browser_->pipe().call("Page.navigate", json::Value::object(), std::nullopt,
                        [&](app::DevToolsAnswer a) { errors.push_back(a.error); });
  peer_->close();
  ASSERT_TRUE(pump_until([&] { return !errors.empty() && !events_.empty(); }));
  EXPECT_EQ(errors, (std::vector<std::string>{std::string(app::kPipeEnded)}));
  EXPECT_EQ(events_, (std::vector<std::string>{R"(0 {"type":"ended"})"}));
  // A call after the end is answered too, and the end is not told again.
  browser_->pipe().call("Page.reload", json::Value::object(), std::nullopt,
                        [&](app::DevToolsAnswer a) { errors.push_back(a.error); });
  ASSERT_TRUE(pump_until([&] { return errors.size() == 2; }));
  EXPECT_EQ(events_.size(), 1u);
}

}  // namespace

// Whether a page's document waits for its server, as the page process tells of the navigation
// under way in whatever order: a redirect's next hop waits for its own server, headers that name
// no type wait for the body the page process tells the type from, a 304 lets it take the copy it
// kept, an answer may be told before its request, and a new navigation leaves what an earlier one
// waited for. Beside it, whether the page process took a document the page has not shown: it
// keeps it through a later navigation, and while no one follows, until the page shows a document
// or stops loading.
TEST_F(DevToolsPipeTest, TheDocumentRequestOfTheNavigationUnderWayIsFollowedToItsServer) {
  start(browser_like);
  constexpr std::string_view kSent =
      R"({"method":"Network.requestWillBeSent","sessionId":"S1","params":{"requestId":"L1",
      "loaderId":"L1","type":"Document","frameId":"T1","request":{"url":"http://a.test/"}}})";
  constexpr std::string_view kRedirected =
      R"({"method":"Network.requestWillBeSent","sessionId":"S1","params":{"requestId":"L1",
      "loaderId":"L1","type":"Document","frameId":"T1","request":{"url":"http://b.test/"},
      "redirectResponse":{"status":302}}})";
  constexpr std::string_view kRedirectAnswer =
      R"({"method":"Network.responseReceivedExtraInfo","sessionId":"S1","params":
      {"requestId":"L1","statusCode":302,"headers":{"Location":"http://b.test/",
      "Content-Type":"text/html"}}})";
  constexpr std::string_view kTypedHeaders =
      R"({"method":"Network.responseReceivedExtraInfo","sessionId":"S1","params":
      {"requestId":"L1","statusCode":200,"headers":{"content-type":"text/html"}}})";
  constexpr std::string_view kUntypedHeaders =
      R"({"method":"Network.responseReceivedExtraInfo","sessionId":"S1","params":
      {"requestId":"L1","statusCode":200,"headers":{"Content-Type":"","Content-Length":"9"}}})";
  constexpr std::string_view kReceived =
      R"({"method":"Network.responseReceived","sessionId":"S1","params":{"requestId":"L1",
      "loaderId":"L1","type":"Document","frameId":"T1","response":{"status":200}}})";
  constexpr std::string_view kFailed =
      R"({"method":"Network.loadingFailed","sessionId":"S1","params":{"requestId":"L1",
      "type":"Document","errorText":"net::ERR_ABORTED","canceled":true}})";
  constexpr std::string_view kNewNavigation =
      R"({"method":"Page.frameStartedNavigating","sessionId":"S1","params":{"frameId":"T1",
      "url":"http://c.test/","loaderId":"L2","navigationType":"differentDocument"}})";
  constexpr std::string_view kStartedHere =
      R"({"method":"Page.frameStartedNavigating","sessionId":"S1","params":{"frameId":"T1",
      "url":"http://a.test/","loaderId":"L1","navigationType":"differentDocument"}})";
  constexpr std::string_view kNotModified =
      R"({"method":"Network.responseReceivedExtraInfo","sessionId":"S1","params":
      {"requestId":"L1","statusCode":304,"headers":{"ETag":"\"same\"","Content-Length":"0"}}})";
  constexpr std::string_view kLaterSent =
      R"({"method":"Network.requestWillBeSent","sessionId":"S1","params":{"requestId":"L2",
      "loaderId":"L2","type":"Document","frameId":"T1","request":{"url":"http://c.test/"}}})";
  constexpr std::string_view kShown =
      R"({"method":"Page.frameNavigated","sessionId":"S1","params":{"frame":{"id":"T1",
      "loaderId":"L1","url":"http://a.test/"},"type":"Navigation"}})";
  constexpr std::string_view kStoppedLoading =
      R"({"method":"Page.frameStoppedLoading","sessionId":"S1","params":{"frameId":"T1"}})";
  constexpr std::string_view kStepInDocument =
      R"({"method":"Page.frameStartedNavigating","sessionId":"S1","params":{"frameId":"T1",
      "url":"http://a.test/#b","loaderId":"L0","navigationType":"sameDocument"}})";
  struct Case {
    std::string_view what;
    std::vector<std::string_view> told;
    bool waits;
    bool taken = false;
  };
  const Case cases[] = {
      {"sent", {kSent}, true},
      {"answered", {kSent, kReceived}, false, true},
      {"failed", {kSent, kFailed}, false},
      {"redirected, the redirect told after its hop", {kSent, kRedirected, kRedirectAnswer}, true},
      {"redirected, the redirect told before its hop", {kSent, kRedirectAnswer, kRedirected}, true},
      {"redirected and answered", {kSent, kRedirectAnswer, kRedirected, kTypedHeaders}, false},
      {"headers naming the type", {kSent, kTypedHeaders}, false},
      {"headers naming no type", {kSent, kUntypedHeaders}, true},
      {"headers naming no type, then the document",
       {kSent, kUntypedHeaders, kReceived},
       false,
       true},
      {"not modified", {kSent, kNotModified}, false},
      {"answered before it was told sent", {kTypedHeaders, kSent}, false},
      {"sent by an earlier navigation", {kSent, kNewNavigation}, false},
      {"sent, then a step within the document", {kSent, kStepInDocument}, true},
      {"sent, then told started", {kSent, kStartedHere}, true},
      {"taken, then a later navigation sent",
       {kSent, kReceived, kNewNavigation, kLaterSent},
       true,
       true},
      {"taken, then shown", {kSent, kReceived, kShown}, false},
      {"taken, then stopped loading", {kSent, kReceived, kStoppedLoading}, false},
      {"taken, then failed", {kSent, kReceived, kFailed}, false},
  };
  std::uint64_t tab = 0;
  for (const Case& c : cases) {
    std::shared_ptr<app::ChromiumPage> page = browser_->make_page(++tab, "about:blank");
    ASSERT_TRUE(pump_until([&] { return page->session().has_value(); }));
    page->follow_document_request(true);
    for (std::string_view told : c.told) peer_->send(parse(told));
    // Told last, so that all before it has been pumped once it is heard.
    events_.clear();
    peer_->send(parse(R"({"method":"Runtime.bindingCalled","sessionId":"S1","params":
        {"name":"quelvarineTitle","payload":"Told"}})"));
    ASSERT_TRUE(pump_until([&] {
      return std::ranges::any_of(events_, [](const std::string& e) { return e.contains("Told"); });
    })) << c.what;
    EXPECT_EQ(page->document_waits_for_server(), c.waits) << c.what;
    EXPECT_EQ(page->holds_taken_document(), c.taken) << c.what;
    page->follow_document_request(false);
    EXPECT_FALSE(page->document_waits_for_server()) << c.what << ", no longer followed";
    EXPECT_EQ(page->holds_taken_document(), c.taken) << c.what << ", no longer followed";
    page.reset();
    ASSERT_TRUE(pump_until([] { return true; }));
  }
}
