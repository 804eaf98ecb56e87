// The texts the browser tools run in a page: arguments read and embedded as JSON literals, the
// javascript tool's two forms, the page's answers read as texts or errors, the load sentence.
#include "app/src/browser/tools/page_scripts.h"
#include "app/src/views/browser/tools/tab_page_events.h"
#include "app/src/views/browser/tools/tool_runner.h"
#include "json/src/reader.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

TEST(PageAnswerText, AnswersAreTextsAndErrorsAfterTheirPrefix) {
  struct Case {
    std::string answer;
    bool ok;
    std::string text;
  };
  // An answer is read as JSON where it parses and taken as it stands where it does not; a JSON
  // string gives its content, other values their JSON. The error prefix includes its space, so
  // "Error:x" is an ordinary text.
  const Case cases[] = {
      {R"("Error: x")", false, "x"},
      {"42", true, "42"},
      {"", false, "the page did not answer"},
      {" \n", false, "the page did not answer"},
      {"null", true, "null"},
      {R"({"a":[1,2]})", true, R"({"a":[1,2]})"},
      {"not json", true, "not json"},
      {"Error: raw", false, "raw"},
      {R"("Error:x")", true, "Error:x"},
  };
  for (const Case& c : cases) {
    auto got = app::page_answer_text(c.answer);
    EXPECT_EQ(got.has_value(), c.ok) << c.answer;
    EXPECT_EQ(got ? *got : got.error(), c.text) << c.answer;
  }
}

TEST(PageToolScript, ArgumentsAreReadAsThePartsSayAndEmbeddedAsLiterals) {
  auto script = [](std::string_view tool, std::string_view args) {
    return app::page_tool_script(tool, *json::parse(args)).value_or("<none>");
  };
  auto has = [](const std::string& s, std::string_view part) {
    return s.find(part) != std::string::npos;
  };
  // max_chars is held between 1000 and 200000: 500 is raised to the one, 10000000 lowered to the
  // other.
  EXPECT_TRUE(has(script("read_page", R"({"max_chars":500})"), "size > 1000)"));
  EXPECT_TRUE(has(script("read_page", R"({"max_chars":10000000})"), "size > 200000)"));
  EXPECT_TRUE(has(script("read_page", R"({"filter":"all"})"), "if (true &&") ||
              has(script("read_page", R"({"filter":"all"})"), "(true &&"));
  EXPECT_TRUE(has(script("get_page_text", "{}"), "t.length > 20000)"));
  EXPECT_TRUE(has(script("get_page_text", R"({"max_chars":1.9e3})"), "t.length > 1900)"));
  EXPECT_TRUE(has(script("type", R"({"ref":12,"text":"a"})"), "r = null,"))
      << "only a non-empty text is a ref";
  EXPECT_TRUE(has(script("scroll", R"({"direction":"UP","amount":0})"), "if (!true)"))
      << "only \"up\" scrolls up";
  EXPECT_TRUE(has(script("press_key", "{}"), R"(k = "Enter")"));
  // click gets no script here, as it goes to the page as mouse input once its element is found.
  EXPECT_EQ(script("click", "{}"), "<none>");
  // The person's text stays a string literal: marks and quotes in it change nothing.
  const std::string typed =
      script("type", R"({"text":"@SUBMIT\"); alert(1); (\"","submit":false})");
  EXPECT_TRUE(has(typed, R"("@SUBMIT\"); alert(1); (\"")")) << typed;
  EXPECT_FALSE(has(typed, "(true ?")) << "the text's @SUBMIT was not filled";
  EXPECT_TRUE(app::page_helper_prelude().starts_with("\nif (!window.__kvo)"));
}

TEST(JavascriptToolScript, TheExpressionAndStatementFormsKeepTheCodeAsWritten) {
  // The @BODY within the code must survive, so text once filled in is not searched for marks
  // again. The line break after the code keeps a // comment at its end from swallowing the closing
  // bracket.
  const std::string expression = app::javascript_tool_script("1 + @BODY", false);
  EXPECT_NE(expression.find("return (1 + @BODY\n);"), std::string::npos);
  const std::string statements = app::javascript_tool_script("let a = 1; return a", true);
  EXPECT_NE(statements.find("{ let a = 1; return a\n})()"), std::string::npos);
}

TEST(LoadAnswer, TheTitleIsTrimmedAndAnEmptyOneLeavesTheAddress) {
  EXPECT_EQ(app::load_answer_text(R"("  Docs  \nhttps://d.test/")"),
            "Opened \"Docs\" — https://d.test/\nRead it with get_page_text or read_page.");
  EXPECT_EQ(app::load_answer_text(R"("\nhttps://d.test/")"),
            "Opened https://d.test/\nRead it with get_page_text or read_page.");
  EXPECT_EQ(app::load_answer_text(""), "Opened \nRead it with get_page_text or read_page.");
}

TEST(PointerArguments, RefsPointsAndDragPaths) {
  auto ref = [](std::string_view args) {
    return app::read_ref_argument(*json::parse(args)).value_or("<none>");
  };
  EXPECT_EQ(ref(R"({"ref":" 7 "})"), "ref_7");
  // An empty ref is passed over for the next name, and a bare number gets the ref_ prefix.
  EXPECT_EQ(ref(R"({"ref":"","element":12})"), "ref_12");
  EXPECT_EQ(ref(R"({"target":"ref_3"})"), "ref_3");
  EXPECT_EQ(ref(R"({"ref":true})"), "<none>");
  auto point = [](std::string_view args) {
    auto p = app::read_point_argument(*json::parse(args));
    return p ? fmt::format("{},{}", p->x, p->y) : "<none>";
  };
  EXPECT_EQ(point(R"({"coordinate":["10","20"]})"), "10,20");
  EXPECT_EQ(point(R"({"x":1})"), "<none>");
  // An x that is no number spoils the pair, so the reading moves on to position.
  EXPECT_EQ(point(R"({"x":"a","y":2,"position":{"x":3,"y":4}})"), "3,4");
  const auto path = app::densify_drag_path({{0, 0}, {60, 0}, {60, 0}, {60, 300}});
  // One start point, 60 / 6 = 10 moves, 1 for the repeated point, then 40 for the stretch of 300
  // pixels. Moves of 6 pixels would need 50 there, but a stretch is held to 40, which gives 52
  // points.
  EXPECT_EQ(path.size(), 1u + 10 + 1 + 40);
  EXPECT_DOUBLE_EQ(path.back().y, 300);
}

}  // namespace
