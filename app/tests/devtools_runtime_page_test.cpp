// Evaluations and input of DevTools clients in a real page: remote objects by value and by
// reference, an object found again by its id, statements, awaited promises, thrown errors; text
// typed into the focused field and a wheel turn that scrolls the inner box, not the window.
// ctest: run alone
#include "app/src/browser/chromium_browser.h"
#include "app/src/browser/page_devtools.h"
#include "app/src/devtools/cdp_input.h"
#include "app/src/devtools/cdp_runtime.h"
#include "app/tests/chromium_site.h"
#include "json/src/reader.h"
#include "json/src/writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Runs the evaluation and input code against a live Chromium showing a small local page. Results
// come back through callbacks while the test thread pumps the browser, so the helpers start a call
// and then wait in pump_until for its callback to fill a local. evaluate() gives the JSON a
// DevTools client would get, while script() runs plain page script to prepare the page and look at
// its state. The tests are skipped where Chromium is not installed.
class RealPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!apptest::chromium_installed()) GTEST_SKIP() << "chromium is not installed";
    // The body is taller than the 300 px view and the box's content is taller than the box, so a
    // wheel turn could scroll either one; the input test tells them apart.
    site.emplace(
        "<title>Here</title><body style='margin:0;height:3000px'><input id=field>"
        "<div id=box style='overflow:auto;height:100px;width:200px'>"
        "<div style='height:1000px'>tall</div></div>",
        "");
    auto started = apptest::start_chromium(woken);
    ASSERT_TRUE(started) << started.error();
    browser = *started;
    page = std::make_shared<app::BrowserPage>(browser->make_page(1, site->url() + "/"));
    app::place_browser_page(*page, app::PageBounds{0, 0, 400, 300}, true);
    // The title arriving shows that the site's document is in place; an evaluation sent sooner
    // could run before it is.
    ASSERT_TRUE(pump_until([&] { return title == "Here"; }));
  }
  bool pump_until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      // The flag is cleared before pumping, so a wake that comes during the pump is kept for the
      // next round.
      if (woken.exchange(false))
        browser->pump([&](std::uint64_t, const json::Value& e) {
          if (e.find("type")->as_string() == "title") title = e.find("title")->as_string();
        });
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // The client's answer to one evaluation in context 4 of the main world.
  std::string evaluate(std::string_view method, std::string_view params) {
    std::optional<app::CdpResult> got;
    app::evaluate_in_page(page, method, *json::parse(params), std::nullopt, 4,
                          [&](app::CdpResult r) { got = std::move(r); });
    if (!pump_until([&] { return got.has_value(); })) return "no answer";
    // A script that throws still gives a value here, with exceptionDetails in it; the error text
    // is for calls that gave no result.
    return got->value ? json::write(*got->value) : "error: " + got->error;
  }
  std::string script(std::string text) {
    std::optional<app::PageScriptResult> got;
    app::run_page_script(page, std::nullopt, std::move(text),
                         [&](app::PageScriptResult r) { got = std::move(r); });
    if (!pump_until([&] { return got.has_value(); })) return "no answer";
    const auto* v = std::get_if<json::Value>(&*got);
    return v ? json::write(*v) : "not a value";
  }

  // Members are destroyed in reverse order, so page and browser are released before the flag and
  // the site they were set up with.
  std::optional<apptest::LoopbackSite> site;
  std::atomic<bool> woken{false};
  std::shared_ptr<app::ChromiumBrowser> browser;
  app::PageHandle page;
  std::string title;
};

TEST_F(RealPage, EvaluationsAnswerRemoteObjectsAndFindThemAgain) {
  struct Case {
    std::string method, params, want;
  };
  // The order matters: document.body is the first value handed out by reference, so it becomes
  // object 1 of context 4, and the next case calls a function on 4.1. The returnByValue object
  // before it takes no id.
  const std::vector<Case> cases = {
      {"Runtime.evaluate", R"({"expression":"1 + 2"})",
       R"({"result":{"type":"number","value":3,"description":"3"}})"},
      {"Runtime.evaluate", R"({"expression":"const a = 1; a + 1"})",
       R"({"result":{"type":"number","value":2,"description":"2"}})"},
      {"Runtime.evaluate", R"({"expression":"0/0"})",
       R"({"result":{"type":"number","unserializableValue":"NaN","description":"NaN"}})"},
      {"Runtime.evaluate", R"({"expression":"10n"})",
       R"({"result":{"type":"bigint","unserializableValue":"10n","description":"10n"}})"},
      {"Runtime.evaluate", R"J({"expression":"({a: 1})","returnByValue":true})J",
       R"({"result":{"type":"object","value":{"a":1}}})"},
      {"Runtime.evaluate", R"J({"expression":"Promise.resolve(5)","awaitPromise":true})J",
       R"({"result":{"type":"number","value":5,"description":"5"}})"},
      {"Runtime.evaluate", R"({"expression":"document.body"})",
       R"({"result":{"type":"object","subtype":"node","className":"HTMLBodyElement","description":"body","objectId":"4.1"}})"},
      {"Runtime.callFunctionOn",
       R"({"objectId":"4.1","functionDeclaration":"function (n) { return this.tagName + n; }","arguments":[{"value":"!"}]})",
       R"({"result":{"type":"string","value":"BODY!"}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(c.method, c.params), c.want) << c.params;

  const auto thrown = json::parse(evaluate("Runtime.evaluate", R"({"expression":"null.x"})"));
  ASSERT_TRUE(thrown);
  EXPECT_EQ(json::write(*thrown->pointer("/exceptionDetails/text")), R"("Uncaught")");
  EXPECT_TRUE(thrown->pointer("/exceptionDetails/exception/description")
                  ->as_string()
                  .starts_with("TypeError: "));
  // Context 4 exists but holds no object 99, so the failed lookup comes back as a thrown exception
  // inside a normal answer, not as an error of the call.
  const auto missing = json::parse(evaluate(
      "Runtime.callFunctionOn", R"({"objectId":"4.99","functionDeclaration":"function () {}"})"));
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->pointer("/exceptionDetails/exception/description")
                  ->as_string()
                  .starts_with("Error: Could not find object with given id"));
}

TEST_F(RealPage, TypedTextLandsInTheFocusedFieldAndTheWheelScrollsTheInnerBox) {
  // The closing 1 gives the script a plain value to return, since focus() returns undefined.
  ASSERT_EQ(script("document.getElementById('field').focus(); 1"), "1");
  ASSERT_TRUE(app::dispatch_input(page, "Input.dispatchKeyEvent",
                                  *json::parse(R"({"type":"char","text":"é"})")));
  ASSERT_TRUE(app::dispatch_input(page, "Input.insertText", *json::parse(R"({"text":"t"})")));
  EXPECT_TRUE(
      pump_until([&] { return script("document.getElementById('field').value") == "\"ét\""; }));

  // The point (50, 60) lies in the box, which starts just below the one-line field. A turn of 40
  // must show as scrollTop 40 with scrollY still 0, hence 40,0.
  ASSERT_TRUE(
      app::dispatch_input(page, "Input.dispatchMouseEvent",
                          *json::parse(R"({"type":"mouseWheel","x":50,"y":60,"deltaY":40})")));
  EXPECT_TRUE(pump_until([&] {
    return script("[document.getElementById('box').scrollTop, scrollY].join()") == "\"40,0\"";
  }));
}

}  // namespace
