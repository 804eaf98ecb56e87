// The agent's browser tools on a root with a page layer that answers at once: the calls that
// wait for a load and for a page, the page-script tools in the tools' own world, clicks and
// drags as mouse input (and as page events when input is refused), the javascript tool's
// second form, resizing, the tab list's errors and the screenshot of the part in view.
#include "app/src/core/browser_tool_state.h"
#include "app/src/core/handle_app_message.h"
#include "app/src/core/root.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/browser/tools/tab_page_events.h"
#include "app/src/views/browser/tools/tool_runner.h"
#include "app/tests/browser_tool_fake_page.h"
#include "json/src/reader.h"
#include "json/src/writer.h"
#include "ui/src/channel.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using apptest::AnsweringPageLayer;
using apptest::ScriptCall;

// Drives the browser tools by handing messages to app::handle_app_message, with a fixture that
// takes the place of the event loop. What the root sends itself waits in `channel` until pump()
// handles it, timed messages collect in `later` until a test runs them, and answers arrive in
// `replies`. No real time passes, so a test decides when a page is made, when it loads and when a
// wait ends. Tests that need a loaded page start with open_page() and then drain its answer,
// because one_answer() expects exactly one.
class BrowserToolRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    root.model.active_session_id = "ses_a";
    app::sync_browser_to_active_session(root);
    // The lambda reads `layer` when a page is made, not here, so a test may put another layer in
    // its place as long as it does so before open_page().
    root.browser->make_page =
        [this](std::uint64_t, const std::string&) -> std::expected<app::PageHandle, std::string> {
      return std::make_shared<app::BrowserPage>(layer);
    };
    // Takes the place of a timer: the message is kept with its delay, so a test can check the
    // delay and choose when it falls due.
    root.browser_tools->post_later = [this](std::chrono::milliseconds delay, app::AppMessage m) {
      later.emplace_back(delay, std::move(m));
    };
  }

  // A tool call; its answer lands in `answers`.
  void call(std::string tool, std::string_view args = "{}",
            std::optional<std::string> session = std::nullopt, bool then_pump = true) {
    // The same reply slot goes with each call, so the answers to overlapping calls land in one
    // queue, in the order they were given.
    app::message::BrowserTool m =
        app::browser_tool_request(std::move(tool), *json::parse(args), reply, std::move(session));
    app::handle_app_message(root, std::move(m));
    // Without the pump, what the call made the root send itself stays queued, which holds a test
    // at the moment before the page exists.
    if (then_pump) pump();
  }
  // Handles what the root sent itself, until nothing is left.
  void pump() {
    while (auto m = channel.second.try_recv()) app::handle_app_message(root, std::move(*m));
  }
  // Runs the timed waits that are due, in order.
  std::vector<std::chrono::milliseconds> run_later() {
    std::vector<std::chrono::milliseconds> delays;
    while (!later.empty()) {
      auto [delay, m] = std::move(later.front());
      // The entry leaves the list before its message is handled, because handling may post a
      // further wait to the same list. The loop then runs that one too.
      later.erase(later.begin());
      delays.push_back(delay);
      app::handle_app_message(root, std::move(m));
      pump();
    }
    return delays;
  }
  std::vector<json::Value> answers() {
    std::vector<json::Value> out;
    while (auto a = replies.try_recv()) out.push_back(std::move(*a));
    return out;
  }
  // Gives the JSON of a sole answer, or else a count such as "2 answers", so a comparison with the
  // expected JSON fails readably when a call was answered twice or not at all.
  std::string one_answer() {
    auto all = answers();
    if (all.size() != 1) return fmt::format("{} answers", all.size());
    return json::write(all[0]);
  }
  void open_page(const std::string& url = "http://site.test/") {
    call("navigate", "{\"url\":\"" + url + "\"}");
    app::ensure_current_page(root);
    pump();
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(root.browser->current_page);
    load(url);
    later.clear();  // the load's time limit, which no longer matters
  }
  void load(const std::string& url) {
    app::handle_app_message(root, app::page_event_message(root.browser->current_tab,
                                                          app::PageEventKind::LoadFinished, url));
    pump();
  }

  // Members are built in the order declared, so the channel has to come before the root, which
  // takes its sending end.
  std::pair<app::AppMessageSender, app::AppMessageReceiver> channel =
      ui::channel<app::AppMessage>();
  app::Root root{app::AppModel{}, channel.first};
  std::shared_ptr<AnsweringPageLayer> layer = std::make_shared<AnsweringPageLayer>();
  std::vector<std::pair<std::chrono::milliseconds, app::AppMessage>> later;
  std::pair<app::ReplySlot, ui::Receiver<json::Value>> slot = ui::channel<json::Value>();
  app::ReplySlot& reply = slot.first;
  ui::Receiver<json::Value>& replies = slot.second;
};

TEST_F(BrowserToolRunner, NavigateAnswersOnceTheTabHasLoadedAndEveryWaitingCallGetsTheSameWords) {
  // The load sentence is built from a script's answer: the title on the first line, the address on
  // the second. The spaces around Docs are there to be trimmed.
  layer->evaluate = [](const ScriptCall&) {
    return AnsweringPageLayer::string_result("  Docs  \nhttp://site.test/");
  };
  call("navigate", R"({"url":"site.test"})");
  EXPECT_EQ(root.model.panes.right, "browser");
  app::ensure_current_page(root);
  pump();
  call("history", R"({"action":"reload"})");
  EXPECT_EQ(layer->calls.back(), "reload");
  EXPECT_TRUE(answers().empty()) << "nothing is answered before the load";
  load("http://site.test/");
  const auto got = answers();
  ASSERT_EQ(got.size(), 2u);
  for (const json::Value& a : got)
    EXPECT_EQ(
        json::write(a),
        R"({"ok":true,"text":"Opened \"Docs\" — http://site.test/\nRead it with get_page_text or read_page."})");
  EXPECT_EQ(root.model.browser->status, "loaded");
}

TEST_F(BrowserToolRunner, ALoadWaitEndsAfterThirtySecondsAndClosingItsTabAnswersAtOnce) {
  call("navigate", R"({"url":"http://site.test/"})");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].first, std::chrono::seconds(30));
  EXPECT_EQ(run_later(), std::vector<std::chrono::milliseconds>{std::chrono::seconds(30)});
  EXPECT_EQ(one_answer(), R"({"ok":false,"error":"the page did not finish loading in 30 s"})");

  // The new tab starts waiting for its load, and closing it settles that wait first: got[0]
  // belongs to the call that opened the tab, got[1] to the close itself.
  call("tabs", R"({"action":"new","url":"http://other.test/"})");
  const std::uint64_t tab = root.browser->current_tab;
  call("tabs", fmt::format(R"({{"action":"close","id":{}}})", tab));
  const auto got = answers();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(json::write(got[0]),
            R"({"ok":false,"error":"the tab was closed before the page loaded"})");
  EXPECT_EQ(got[1].find("text")->as_string().find("(in front)") != std::string::npos, true);
  (void)run_later();
  EXPECT_TRUE(answers().empty()) << "a wait already answered is not answered again";
}

TEST_F(BrowserToolRunner, ATabWhosePageIsBeingMadeIsWaitedForAHundredTimesThenTheCallGoesOn) {
  // The page is asked for and never made: nothing handles what the root sent itself.
  root.model.browser->url = "http://site.test/";
  call("get_page_text", "{}", std::nullopt, false);
  std::size_t waits = 0;
  // run_later() will not do here, since it pumps and would let the page be made. Each handled
  // message posts the next wait, until the call gives up after 100 × 100 ms = 10 s.
  while (!later.empty()) {
    EXPECT_EQ(later.front().first, std::chrono::milliseconds(100));
    auto m = std::move(later.front().second);
    later.clear();
    ++waits;
    app::handle_app_message(root, std::move(m));
  }
  EXPECT_EQ(waits, 100u);
  EXPECT_EQ(
      one_answer(),
      R"({"ok":false,"error":"no page is open in the built-in browser: navigate to one first"})");
}

TEST_F(BrowserToolRunner, TheApplicationsOwnKeysInACallsArgumentsAreIgnored) {
  root.model.sessions.push_back(app::SessionEntry{.id = "ses_b"});
  root.model.browser->url = "http://site.test/";
  // If _made_wait were taken from the arguments, its 100 would already be the limit, and the call
  // would fail without posting a wait.
  call("get_page_text", R"({"_session":"ses_b","_made_wait":100,"_waited":true})", std::nullopt,
       false);
  ASSERT_EQ(later.size(), 1u)
      << "the call waits for its page: its own _made_wait counts for nothing";
  const auto* m = get_if<app::message::BrowserTool>(&later[0].second);
  ASSERT_TRUE(m);
  EXPECT_EQ(json::write(m->params), "{}");
  // The application's own count, now 1 for the first wait, travels apart from the arguments, where
  // a caller's keys cannot mix with it.
  EXPECT_EQ(json::write(m->bookkeeping), R"({"_made_wait":1})");
  EXPECT_TRUE(app::tabs_of_session(*root.browser, "ses_b").empty()) << "no tab was made for ses_b";
}

TEST_F(BrowserToolRunner, PageScriptToolsRunInTheToolsOwnWorldAndReadingLeavesThePanes) {
  open_page();
  (void)answers();
  // The pane is shut first so that the checks below can tell a tool that leaves it alone from one
  // that brings the browser up.
  root.model.panes.right = "none";
  layer->scripts.clear();
  layer->evaluate = [](const ScriptCall& s) {
    if (s.expression.find("more characters)") != std::string::npos)
      return AnsweringPageLayer::string_result("Docs\nhttp://site.test/\n\nHello");
    return AnsweringPageLayer::string_result("Error: no element ref_9 on the page");
  };
  call("get_page_text");
  EXPECT_EQ(one_answer(), R"({"ok":true,"text":"Docs\nhttp://site.test/\n\nHello"})");
  ASSERT_EQ(layer->scripts.size(), 1u);
  EXPECT_TRUE(layer->scripts[0].isolated) << "the helper runs where the page cannot reach it";
  EXPECT_EQ(root.model.panes.right, "none");
  call("scroll", R"({"ref":"ref_9"})");
  EXPECT_EQ(one_answer(), R"({"ok":false,"error":"no element ref_9 on the page"})");
  EXPECT_EQ(root.model.panes.right, "browser");
  call("frobnicate");
  EXPECT_EQ(one_answer(), R"({"ok":false,"error":"no browser tool frobnicate"})");
}

TEST_F(BrowserToolRunner, AClickFindsItsElementAndClicksItsCentreWithTheMouse) {
  open_page();
  (void)answers();
  root.browser->current_page->visible = true;
  layer->evaluate = [](const ScriptCall&) {
    return AnsweringPageLayer::string_result(R"({"x":40.4,"y":20,"line":"ref_12 button \"Go\""})");
  };
  call("click", R"({"element":12,"x":1,"y":2})");
  ASSERT_EQ(layer->scripts.back().expression.find("\"ref_12\"") != std::string::npos, true)
      << "a ref wins over a point, and a number names ref_12";
  ASSERT_EQ(layer->mouse.size(), 3u);
  std::vector<std::string> types;
  for (const json::Value& m : layer->mouse) types.push_back(m.find("type")->as_string());
  EXPECT_EQ(types, (std::vector<std::string>{"mouseMoved", "mousePressed", "mouseReleased"}));
  EXPECT_EQ(one_answer(), R"J({"ok":true,"text":"Clicked ref_12 button \"Go\" (at 40, 20)"})J");
  call("click");
  EXPECT_EQ(
      one_answer(),
      R"J({"ok":false,"error":"click needs a ref (from read_page or find), or x and y (CSS pixels from the page's top-left; also accepted as coordinate: [x, y])"})J");
  call("click_at");
  EXPECT_EQ(
      one_answer(),
      R"J({"ok":false,"error":"drag needs points [[x, y], …], or from and to (each [x, y])"})J");
}

// A page layer that keeps the pictures it is asked for and answers them as the test says.
class CapturingLayer : public AnsweringPageLayer {
 public:
  std::vector<json::Value> captures;
  // While unset, a capture falls through to the base layer, which answers with its own picture;
  // once set, this answer is given and the base layer does not see the capture.
  std::optional<app::DevToolsAnswer> capture_answer;
  void call(std::string_view method, json::Value params, app::DevToolsReply reply) override {
    if (method == "Page.captureScreenshot") {
      captures.push_back(params);
      if (capture_answer) return reply(*capture_answer);
    }
    AnsweringPageLayer::call(method, std::move(params), std::move(reply));
  }
};

// The picture of a page scrolled down is of the part in view: the capture's clip is in page
// pixels, the scroll offset added; a capture that gives no picture says so.
TEST_F(BrowserToolRunner, AScreenshotIsOfThePartInViewAndOneWithoutAPictureSaysSo) {
  auto capturing = std::make_shared<CapturingLayer>();
  // Must come before open_page(), since a page takes whichever layer is set when it is made;
  // `capturing` keeps the derived type at hand for the captures.
  layer = capturing;
  capturing->evaluate = [](const ScriptCall& s) -> app::DevToolsAnswer {
    if (s.expression == "[innerWidth, innerHeight]")
      return {*json::parse(R"({"result":{"type":"object","value":[800,600]}})"), ""};
    if (s.expression == "[scrollX, scrollY, innerWidth, innerHeight]")
      return {*json::parse(R"({"result":{"type":"object","value":[0,500,800,600]}})"), ""};
    return AnsweringPageLayer::string_result("ok");
  };
  open_page();
  (void)answers();
  root.browser->current_page->visible = true;
  call("screenshot");
  (void)run_later();
  ASSERT_EQ(capturing->captures.size(), 1u);
  // With scrollY 500 and a view of 800 by 600, the clip starts at y 500 and keeps that size; a
  // clip at y 0 would show the top of the page instead.
  EXPECT_EQ(
      json::write(capturing->captures[0]),
      R"({"format":"png","clip":{"x":0.0,"y":500.0,"width":800.0,"height":600.0,"scale":1.0}})");
  const auto shot = answers();
  ASSERT_EQ(shot.size(), 1u);
  EXPECT_EQ(json::write(*shot[0].find("picture")), R"("iVBORw0KGgo=")");

  // The capture call succeeds with an empty object and no error text, so the missing picture
  // itself has to be noticed.
  capturing->capture_answer = app::DevToolsAnswer{json::Value::object(), ""};
  call("screenshot");
  (void)run_later();
  EXPECT_EQ(one_answer(), R"({"ok":false,"error":"the page could not be captured"})");
}

TEST_F(BrowserToolRunner, ADragMovesEverySixPixelsAndFallsBackToPageEventsWhenInputIsRefused) {
  open_page();
  (void)answers();
  root.browser->current_page->visible = true;
  call("drag", R"({"points":[[0,0],[60,0]]})");
  EXPECT_TRUE(answers().empty()) << "the moves are 16 ms apart";
  const auto delays = run_later();
  EXPECT_EQ(delays.size(), 10u);
  EXPECT_EQ(layer->mouse.size(), 13u) << "a move and a press, ten drags, a release";
  // The sentence counts the 2 points given, not the 10 moves made between them.
  EXPECT_EQ(one_answer(), R"({"ok":true,"text":"Dragged from 0, 0 through 2 points to 60, 0"})");

  layer->refuse_input = true;
  layer->evaluate = [](const ScriptCall&) { return AnsweringPageLayer::string_result("done"); };
  // points is a text, not a list, so from and to are read; a point may be an object, and "5"
  // counts as 5. The scripted drag posts no timed moves to wait for, so its answer is there at
  // once.
  call("drag", R"({"points":"no","from":[0,0],"to":{"x":"5","y":5}})");
  EXPECT_EQ(
      one_answer(),
      R"J({"ok":true,"text":"Dragged from 0, 0 through 2 points to 5, 5 (scripted events)"})J");
  // An empty list still counts as points given, so from and to are not tried.
  call("drag", R"({"points":[],"from":[0,0],"to":[5,5]})");
  EXPECT_EQ(
      one_answer(),
      R"J({"ok":false,"error":"drag needs points [[x, y], …], or from and to (each [x, y])"})J");
}

TEST_F(BrowserToolRunner, JavascriptRunsAsStatementsOnlyWhenItDidNotCompileAsAnExpression) {
  open_page();
  (void)answers();
  std::size_t runs = 0;
  layer->evaluate = [&](const ScriptCall& s) {
    ++runs;
    // Checked first, because the expression form also contains "const a"; the other way round, the
    // first try would seem to work.
    if (s.expression.find("return (const") != std::string::npos)
      return AnsweringPageLayer::thrown("SyntaxError: Unexpected token 'const'");
    if (s.expression.find("const a") != std::string::npos)
      return AnsweringPageLayer::string_result("2");
    // An error from code that ran comes back as a text with the Error: prefix, unlike a syntax
    // error, which is reported as thrown. That difference decides whether the second form is
    // tried.
    if (s.expression.find("boom") != std::string::npos)
      return AnsweringPageLayer::string_result("Error: boom");
    return AnsweringPageLayer::thrown("SyntaxError: nothing runs");
  };
  call("javascript", R"({"code":"const a = 1; return a + 1"})");
  EXPECT_EQ(one_answer(), R"({"ok":true,"text":"2"})");
  EXPECT_EQ(runs, 2u);
  EXPECT_FALSE(layer->scripts.back().isolated) << "the agent's code runs in the page's own world";
  runs = 0;
  call("javascript", R"J({"code":"count++, boom()"})J");
  EXPECT_EQ(one_answer(), R"({"ok":false,"error":"boom"})");
  EXPECT_EQ(runs, 1u) << "code that ran and threw is not run a second time";
  call("javascript", R"({"code":"}{"})");
  EXPECT_EQ(one_answer(),
            R"({"ok":false,"error":"the code did not run: check it for syntax errors"})");
}

TEST_F(BrowserToolRunner, ResizeTakesPresetsOrASizeWithinItsRange) {
  struct Case {
    std::string args, answer;
  };
  // Presets match whatever their case but are not trimmed, so " fit" is unknown and is quoted with
  // its space. Both ends of the range are allowed: 100 and 10000 pass, 99 and 10001 do not.
  const Case cases[] = {
      {R"({"preset":"Phone"})",
       R"({"ok":true,"text":"The page is now 375 × 812 CSS pixels with a phone's user agent (the page reloaded)."})"},
      {R"({"preset":"FIT"})", R"({"ok":true,"text":"The page fits the pane again."})"},
      {R"({"preset":" fit"})",
       R"({"ok":false,"error":"no size  fit: phone, tablet, laptop, desktop or fit"})"},
      {R"({"width":100,"height":10000})",
       R"({"ok":true,"text":"The page is now 100 × 10000 CSS pixels."})"},
      {R"({"width":99,"height":500})",
       R"J({"ok":false,"error":"resize takes a preset (phone, tablet, laptop, desktop, fit) or width and height (100 to 10000 CSS pixels)"})J"},
      {R"({"width":10001,"height":500})",
       R"J({"ok":false,"error":"resize takes a preset (phone, tablet, laptop, desktop, fit) or width and height (100 to 10000 CSS pixels)"})J"},
  };
  for (const Case& c : cases) {
    call("resize", c.args);
    EXPECT_EQ(one_answer(), c.answer) << c.args;
  }
}

TEST_F(BrowserToolRunner, TheTabListAndItsErrors) {
  struct Case {
    std::string args, answer;
  };
  // An id of -1 is treated like a missing one, while 99 is a proper id that names no tab, so the
  // two get different sentences. An unknown action such as dance falls back to listing the tabs;
  // the new tab has no address, so its line ends after the dash.
  const Case cases[] = {
      {R"({"action":"close","id":-1})",
       R"J({"ok":false,"error":"close needs a tab id (list them first)"})J"},
      {R"({"action":"select"})",
       R"J({"ok":false,"error":"select needs a tab id (list them first)"})J"},
      {R"({"action":"close","id":99})",
       R"J({"ok":false,"error":"no tab 99 in this session (list them first)"})J"},
      {R"({"action":"dance"})", R"({"ok":true,"text":"1 (in front) New tab — "})"},
  };
  for (const Case& c : cases) {
    call("tabs", c.args);
    EXPECT_EQ(one_answer(), c.answer) << c.args;
  }
}

TEST_F(BrowserToolRunner, ACallForASessionNotInViewWorksOnThatSessionsOwnTab) {
  root.model.panes.right = "none";
  call("navigate", R"({"url":"http://b.test/"})", "ses_b");
  EXPECT_EQ(root.model.panes.right, "none");
  const auto tabs = app::tabs_of_session(*root.browser, "ses_b");
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_NE(root.browser->parked_tabs.at(tabs[0]).state.url.find("b.test"), std::string::npos);
  pump();
  // Sent for tabs[0] by hand, because load() would report the event for the tab in front, which is
  // not the one of ses_b.
  app::handle_app_message(
      root, app::page_event_message(tabs[0], app::PageEventKind::LoadFinished, "http://b.test/"));
  pump();
  EXPECT_NE(one_answer().find("Opened"), std::string::npos);
}

}  // namespace
