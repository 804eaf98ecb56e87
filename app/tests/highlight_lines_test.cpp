// Highlight spans cut into lines for views that draw one row per line.
#include "app/src/markdown/highlight.h"

#include <gtest/gtest.h>

namespace {

using app::HighlightedLine;
using app::HighlightSpan;
using app::TokenKind;

TEST(HighlightsByLine, MultiLineSpansGiveOnePiecePerLine) {
  // The comment covers bytes 2 to 21 of the text. Each piece is counted from the start of its own
  // line, so "two" gets 0 to 3 although it stands at 9 to 12.
  const std::string text = "a /* one\ntwo\nthree */ b";
  const auto lines = app::highlights_by_line(text, app::highlight_code("c", text));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (HighlightedLine{"a /* one", {{2, 8, TokenKind::Comment}}}));
  EXPECT_EQ(lines[1], (HighlightedLine{"two", {{0, 3, TokenKind::Comment}}}));
  EXPECT_EQ(lines[2], (HighlightedLine{"three */ b", {{0, 8, TokenKind::Comment}}}));
}

TEST(HighlightsByLine, LineFeedsBelongToNoLine) {
  // The open string covers bytes 5 to 11, line feed included. The piece stops at 10, and the line
  // feed leaves nothing behind on line two.
  const std::string text = "echo \"open\nx\n";
  const auto lines = app::highlights_by_line(text, app::highlight_code("sh", text));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (HighlightedLine{"echo \"open", {{5, 10, TokenKind::String}}}));
  EXPECT_EQ(lines[1], (HighlightedLine{"x", {}}));
}

TEST(HighlightsByLine, LineCounts) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A final line feed starts no further line, yet an empty text still has one empty line. A
  // carriage return stays in the line's text.
  const std::vector<Case> cases{
      {"", {""}},
      {"\n", {""}},
      {"a\nb\nc\n", {"a", "b", "c"}},
      {"a\r\nb", {"a\r", "b"}},
      {"a\n\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const HighlightedLine& l : app::highlights_by_line(c.text, {})) {
      EXPECT_TRUE(l.spans.empty());
      got.push_back(l.text);
    }
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(HighlightsByLine, EmptySpansAreDropped) {
  // The second span covers the line feed at 2 and the c at 3: nothing of it is left for the first
  // line, and 0 to 1 for the second.
  const auto lines =
      app::highlights_by_line("ab\ncd", {{1, 1, TokenKind::String}, {2, 4, TokenKind::Number}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].spans.empty());
  EXPECT_EQ(lines[1].spans, (std::vector<HighlightSpan>{{0, 1, TokenKind::Number}}));
}

}  // namespace
