// Browser steps in the transcript: the sentences and verbs of the built-in tools and of
// agent-browser command lines, and the summaries of one call and of a group.
#include "app/src/views/conversation/steps/browser_steps.h"
#include "json/src/reader.h"

#include <gtest/gtest.h>

namespace {

std::string sentence(std::string_view tool, std::string_view input) {
  auto step = app::describe_builtin_browser_call(tool, *json::parse(input));
  return step ? step->sentence + " / " + std::string(step->verb) : "<none>";
}

TEST(BrowserSteps, BuiltInToolsGiveOneSentenceAndAFixedVerb) {
  struct Case {
    std::string tool, input, expected;
  };
  const std::string p = "mcp__builtin_browser__";
  const Case cases[] = {
      {p + "find", R"({"query":"Sign in"})", "Looked for \"Sign in\" / searched the page"},
      {p + "navigate", R"({"url":"https://www.example.com/docs/"})",
       "Opened example.com/docs / opened a page"},
      {p + "navigate", "{}", "Opened  / opened a page"},
      {p + "click", R"({"ref":"ref_3"})", "Clicked ref_3 / clicked"},
      {p + "click", "{}", "Clicked in the page / clicked"},
      {p + "history", R"({"action":"reload"})", "Reloaded the page / went back"},
      {p + "tabs", "{}", "Listed the tabs / switched tab"},
      {p + "resize", R"({"width":375,"height":812})",
       "Resized the page to 375 × 812 / resized the page"},
      {p + "resize", R"({"preset":"fit"})", "Fitted the page to the pane / resized the page"},
      {p + "type", R"({"text":")" + std::string(41, 'a') + R"("})",
       "Typed \"" + std::string(40, 'a') + "…\" / typed"},
      {p + "click_at", "{}", "Used the browser (click_at) / used the browser"},
      {p, "{}", "Used the browser () / used the browser"},
      {"mcp__builtin_browse", "{}", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(sentence(c.tool, c.input), c.expected) << c.tool;
}

TEST(BrowserSteps, CommandLinesOfAgentBrowserAreSteps) {
  auto cli = [](std::string_view line) {
    auto step = app::describe_browser_cli_command(line);
    return step ? step->sentence : "<none>";
  };
  EXPECT_EQ(cli("agent-browser open https://a.test/x/"), "Opened a.test/x");
  // The program may be given with its path. The sentence names the field and leaves out the text
  // filled in.
  EXPECT_EQ(cli("/usr/bin/agent-browser fill #email \"me@x\""), "Filled #email");
  EXPECT_EQ(cli("agent-browser scroll"), "Scrolled");
  EXPECT_EQ(cli("agent-browser"), "Ran agent-browser ");
  // Only the first word is taken as the program, so a line that starts with npx is no step.
  EXPECT_EQ(cli("npx agent-browser open a"), "<none>");
}

TEST(BrowserSteps, SummariesCountVerbsByRunsAndGroupsCountThemWherever) {
  auto step = [](std::string_view verb) { return app::BrowserStep{"x", verb}; };
  EXPECT_EQ(app::summarize_browser_steps({}), "Used the browser");
  // A single step is told by its own sentence, up to the " · " that sets off a note.
  EXPECT_EQ(app::summarize_browser_steps({app::BrowserStep{"Clicked a · note", "clicked"}}),
            "Clicked a");
  EXPECT_EQ(app::summarize_browser_steps(
                {step("clicked"), step("clicked"), step("typed"), step("took a screenshot")}),
            "Clicked twice, typed, took a screenshot in 4 steps");
  // Only neighbours are counted together, so the two clicks with typing between them stay apart
  // and the order of events can be read.
  EXPECT_EQ(app::summarize_browser_steps({step("clicked"), step("typed"), step("clicked")}),
            "Clicked, typed, clicked in 3 steps");
  // The same three steps as a group: equal verbs are counted wherever they stand and listed where
  // they first appeared.
  EXPECT_EQ(app::browser_group_summary({step("clicked"), step("typed"), step("clicked")}),
            "Clicked twice, typed in 3 steps");
}

TEST(BrowserSteps, AFailedCallIsTitledByWhatItCouldNotDo) {
  const std::string p = "mcp__builtin_browser__";
  auto failed = [&](std::string_view tool, std::string_view input) {
    std::vector<app::BrowserStep> steps;
    // A call that is no browser step would leave the list empty and get the general title, so a
    // wrong tool name here shows up as a mismatch.
    if (auto step = app::describe_builtin_browser_call(p + std::string(tool), *json::parse(input)))
      steps.push_back(*step);
    return app::failed_browser_title(steps);
  };
  struct Case {
    std::string tool, input, expected;
  };
  const Case cases[] = {
      {"navigate", R"({"url":"http://127.0.0.1:8765/"})", "Couldn't open 127.0.0.1:8765"},
      {"find", R"({"query":"more"})", "Couldn't look for \"more\""},
      {"screenshot", "{}", "Couldn't take a screenshot"},
      {"get_page_text", "{}", "Couldn't read the page"},
      {"history", R"({"action":"back"})", "Couldn't go back"},
      {"javascript", "{}", "Couldn't run a script in the page"},
      {"click_at", "{}", "Couldn't use the browser (click_at)"},
  };
  for (const Case& c : cases) EXPECT_EQ(failed(c.tool, c.input), c.expected) << c.tool;
  EXPECT_EQ(app::failed_browser_title({}), "Couldn't use the browser");
  // With more than one step, the title takes the summary of them all, its first letter made small
  // to follow the colon.
  EXPECT_EQ(app::failed_browser_title({{"Clicked a", "clicked"}, {"Typed", "typed"}}),
            "Couldn't finish: Clicked, typed in 2 steps");
}

}  // namespace
