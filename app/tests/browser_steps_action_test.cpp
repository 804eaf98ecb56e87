// Page scripts read as the page calls they make, never run: which calls are seen, the
// sentences and verbs each method gives from its literal arguments, and comments carried along.
#include "app/src/views/conversation/steps/browser_action.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// Flattens the steps into one line, `sentence [verb]` joined by " | ", so a whole script compares
// with one literal. A script in which no call is seen gives the empty string.
std::string steps_of(std::string_view code) {
  std::string out;
  for (const app::BrowserStep& s : app::describe_browser_action(code))
    out += fmt::format("{}{} [{}]", out.empty() ? "" : " | ", s.sentence, s.verb);
  return out;
}

TEST(BrowserActionSteps, OnlyCallsOfPageAndSleepOutsideStringsAndCommentsAreSeen) {
  // A call counts when its name is not the tail of a longer one and the bracket follows directly:
  // `mypage.`, `this.page.` and `click (` give nothing, while a leading `(` is fine. A line
  // comment goes to the calls before it on its own line, so "both" reaches back and forward but
  // not reload, and it is cut after 60 characters. A bracket inside a string does not end the
  // arguments, a nested call lends its literal without making a step, and an unclosed call still
  // makes one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"const x = 1;\nconsole.log(x)", ""},
      {"mypage.click('a'); this.page.click('a'); page.click ('a'); page.title", ""},
      {"(page.click('a'))", "Clicked a [clicked]"},
      {"// page.click('a')\n'page.click(1, 2)' /* page.reload() */ `page.back()`", ""},
      {"await page.click('#submit'); // send the form",
       "Clicked #submit · send the form [clicked]"},
      {"page.click('a'); // " + std::string(70, 'c'),
       "Clicked a · " + std::string(60, 'c') + "… [clicked]"},
      {"page.back(); page.forward(); // both\npage.reload()",
       "Went back · both [went back] | Went forward · both [went forward] | Reloaded the page "
       "[reloaded]"},
      {"page.click(page.find('x'))", "Clicked x [clicked]"},
      {"page.click(')(', 1)", "Clicked )( [clicked]"},
      {"page.click('a\\'b')", "Clicked a\\'b [clicked]"},
      {"page.goto('https://example.com/x'", "Opened example.com/x [opened a page]"},
      {"page.mouse.wheel(0, 250 sleep(1)", "Scrolled down 250 [scrolled]"},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(steps_of(code), want) << code;
}

TEST(BrowserActionSteps, EachMethodIsToldFromItsArguments) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"page.click(120, 80)", "Clicked at 120, 80 [clicked]"},
      {"page.click()", "Clicked an element [clicked]"},
      {"page.click(x1, -5, .5)", "Clicked at -5, 5 [clicked]"},
      {"page.dblclick('#row')", "Double-clicked #row [clicked]"},
      {"page.mouse.click(1.5, 2)", "Clicked at 1.5, 2 [clicked]"},
      {"page.type('hello world')", "Typed \u201chello world\u201d [typed]"},
      {"page.keyboard.press('Enter')", "Pressed Enter [pressed key]"},
      {"page.keyboard.press()", "Pressed a key [pressed key]"},
      {"page.keyboard.down('Shift')", "Pressed keys [pressed key]"},
      {"sleep(1500)", "Waited 1.5s [waited]"},
      {"sleep(3000)", "Waited 3s [waited]"},
      {"sleep(2040)", "Waited 2s [waited]"},
      {"sleep(500)", "Waited 0.5s [waited]"},
      {"page.sleep()", "Waited 0.0s [waited]"},
      {"page.scroll({ dy: -300 })", "Scrolled up 300 [scrolled]"},
      {"page.scroll({ dy: 0 })", "Scrolled down 0 [scrolled]"},
      {"page.mouse.wheel(0, 250)", "Scrolled down 250 [scrolled]"},
      {"page.scroll('#list')", "Scrolled to #list [scrolled]"},
      {"page.scroll()", "Scrolled [scrolled]"},
      {"page.screenshot({ x: 10, y: 20, w: 100, h: 50 })",
       "Zoomed in on 10, 20 to 110, 70 [zoomed in]"},
      {"page.screenshot({ x: 10, y: 20, h: 50 })", "Took a screenshot [took a screenshot]"},
      {"page.goto('https://www.example.com/a/b/')", "Opened example.com/a/b [opened a page]"},
      {"page.goto(url)", "Opened a page [opened a page]"},
      {"page.newTab()", "Opened a new tab [opened a tab]"},
      {"page.openTab('http://x.test')", "Opened x.test in a new tab [opened a tab]"},
      {"page.drag(1, 2, 3, 4)", "Dragged from 1, 2 to 3, 4 [dragged]"},
      {"page.drag(1, 2)", "Dragged [dragged]"},
      {"page.mouse.move(120, 80)", "Moved the mouse to 120, 80 [moved the mouse]"},
      {"page.mouse.down()", "Pressed the mouse button [pressed the mouse]"},
      {"page.waitFor('#done')", "Waited for #done [waited]"},
      {"page.waitForSelector('#x')", "Called page.waitForSelector [used the page]"},
      {"page.text()", "Read the page text [read the page]"},
      {"page.close()", "Closed a tab [closed a tab]"},
      {"page.switchTab(2)", "Switched tab [switched tab]"},
      {"page.fill('')", "Filled  [filled]"},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(steps_of(code), want) << code;
}

TEST(BrowserActionSteps, ANumberFollowsItsKeyOnlyAsAWholeName) {
  EXPECT_EQ(app::number_after_key("{ x: 10, y: 20 }", "x"), 10.0);
  EXPECT_EQ(app::number_after_key("{ x: 10, y: 20 }", "y"), 20.0);
  // The `x` that ends `max` is not a key of its own.
  EXPECT_EQ(app::number_after_key("{ max: 3 }", "x"), std::nullopt);
  // The first `x` has no number after its colon, so the search goes on to the second; a blank
  // before the colon and a minus sign are accepted.
  EXPECT_EQ(app::number_after_key("{ x: a, x : -2.5 }", "x"), -2.5);
  // A malformed number gives nothing, not its readable start 1.2.
  EXPECT_EQ(app::number_after_key("{ x: 1.2.3 }", "x"), std::nullopt);
}

}  // namespace
