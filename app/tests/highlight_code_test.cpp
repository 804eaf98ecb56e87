// Code highlighting per language family: the spans are compared as "kind:text" pieces.
#include "app/src/markdown/highlight.h"
#include "app/src/markdown/highlight_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using app::TokenKind;

std::vector<std::string> pieces(std::string_view text,
                                const std::vector<app::HighlightSpan>& spans) {
  // Indexed by the numeric value of TokenKind, so the names must stay in the order of that enum. A
  // new kind needs a name in its place here, or the lookup reads past the end of the array.
  static constexpr const char* kNames[] = {"Keyword", "String", "Comment", "Number", "Function"};
  std::vector<std::string> out;
  for (const auto& s : spans)
    out.push_back(std::string(kNames[static_cast<int>(s.kind)]) + ":" +
                  std::string(text.substr(s.start, s.end - s.start)));
  return out;
}

struct Case {
  const char* language;
  const char* text;
  std::vector<std::string> expected;
};

TEST(HighlightCode, LanguagesAndTheirTokens) {
  // An empty list means no spans at all. Some rules the rows fix: language names ignore case; SQL
  // keywords match in all upper or all lower case, so Select stays plain; the minus of -5 is not
  // part of the number; a shell string left open ends after its line feed, while a backquoted one
  // runs on. In Markdown a closed rust fence is coloured as Rust, but scss and md fences and an
  // unclosed py fence become one String.
  const std::vector<Case> cases{
      {"", "int x = 1;", {}},
      {"text", "int x = 1;", {}},
      {"diff", "+int x", {}},
      {"RS", "fn main", {"Keyword:fn"}},
      {"Rs", "fn main", {"Keyword:fn"}},
      {"sh", "echo a#b # note", {"Comment:# note"}},
      {"sh", "echo \"open\nnext", {"String:\"open\n"}},
      {"go", "x := `raw\nstill", {"String:`raw\nstill"}},
      {"js", "a = `x\ny` + 'q'", {"String:`x\ny`", "String:'q'"}},
      {"cpp", "int a; /* open\nrest", {"Keyword:int", "Comment:/* open\nrest"}},
      {"c", "a /* b */ c // d\ne", {"Comment:/* b */", "Comment:// d"}},
      {"py", "x1 = -5", {"Number:5"}},
      {"py", "0x1F 1.5e3 1_000", {"Number:0x1F", "Number:1.5e3", "Number:1_000"}},
      {"sql", "SELECT select Select", {"Keyword:SELECT", "Keyword:select"}},
      {"js", "if (x) foo (x) bar", {"Keyword:if", "Function:foo"}},
      {"rust", "println!(x); y", {"Function:println"}},
      {"json",
       "{\"a\": true, \"b\": 2}",
       {"String:\"a\"", "Keyword:true", "String:\"b\"", "Number:2"}},
      {"js", "s = \"a\\\"b\"", {"String:\"a\\\"b\""}},
      {"css",
       "a { color: #fff; --gap: 4px }",
       {"Function:color", "Number:#fff", "Function:--gap", "Number:4px"}},
      {"css", "#main { }", {}},
      {"scss",
       "@media x { a:hover { margin: .5em !important } }",
       {"Keyword:@media", "Function:a", "Function:margin", "Number:.5em", "Keyword:!important"}},
      {"css",
       "a::before { content: 'x' } /* c */",
       {"Function:content", "String:'x'", "Comment:/* c */"}},
      {"html", "<div class=x>y</div>", {"Keyword:div", "Number:class", "Number:x", "Keyword:div"}},
      {"xml", "<a href=\"u v\">", {"Keyword:a", "Number:href", "String:\"u v\""}},
      {"html", "<!-- c --><p>", {"Comment:<!-- c -->", "Keyword:p"}},
      {"html",
       "<SCRIPT>let a = 1</SCRIPT>",
       {"Keyword:SCRIPT", "Keyword:let", "Number:1", "Keyword:SCRIPT"}},
      {"html",
       "<style>p { color: red }</style>",
       {"Keyword:style", "Function:color", "Keyword:style"}},
      {"html", "<script>var x", {"Keyword:script", "Keyword:var"}},
      {"md", "####### seven\n#tag", {}},
      {"md", "## Title", {"Keyword:## Title"}},
      {"md", "- item", {"Number:-"}},
      {"md", "12. item `code`", {"Number:12.", "String:`code`"}},
      {"md", "[a](b)", {"Function:b"}},
      {"md", "  > quoted", {"Comment:> quoted"}},
      {"md", "```rust\nfn x\n```", {"Comment:```rust", "Keyword:fn", "Comment:```"}},
      {"md", "```scss\na{}\n```", {"Comment:```scss", "String:a{}\n", "Comment:```"}},
      {"md", "```md\n# a\n~~~", {"Comment:```md", "String:# a\n", "Comment:~~~"}},
      {"markdown", "```py\nif x\n\nmore", {"Comment:```py", "String:if x\n\nmore"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pieces(c.text, app::highlight_code(c.language, c.text)), c.expected)
        << c.language << ": " << c.text;
}

TEST(HighlightCode, KeywordLanguageSelectsByLowerCasedName) {
  EXPECT_FALSE(app::keyword_language(""));
  // css is highlighted too, but by a scanner of its own, so it has no keyword language.
  EXPECT_FALSE(app::keyword_language("css"));
  ASSERT_TRUE(app::keyword_language("C++"));
  EXPECT_EQ(app::keyword_language("C++")->line_comment, "//");
  EXPECT_EQ(app::keyword_language("JSONC")->line_comment, "");
  EXPECT_FALSE(app::keyword_language("PYTHON")->block_comments);
}

TEST(HighlightCode, SpansAscendAndStayOnCharacterBoundaries) {
  // Two-byte and three-byte characters stand in plain text, in a comment and in a string, so a
  // scanner that steps by single bytes has places to cut one in half.
  const std::string text = "<p>é “x”</p><script>// ü\nlet s = 'ö'</script>";
  const auto spans = app::highlight_code("html", text);
  for (std::size_t i = 0; i < spans.size(); ++i) {
    EXPECT_LE(spans[i].start, spans[i].end);
    if (i > 0) { EXPECT_LE(spans[i - 1].end, spans[i].start); }
    for (std::size_t at : {spans[i].start, spans[i].end}) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character. For é, stored as C3 A9, an offset
      // at A9 would fail because A9 & C0 is 80. An offset equal to the text size has no byte to
      // check.
      if (at < text.size()) { EXPECT_NE(static_cast<unsigned char>(text[at]) & 0xC0, 0x80); }
    }
  }
  EXPECT_EQ(pieces(text, spans),
            (std::vector<std::string>{"Keyword:p", "Keyword:p", "Keyword:script", "Comment:// ü",
                                      "Keyword:let", "String:'ö'", "Keyword:script"}));
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::size_t count_kind(const std::vector<app::HighlightSpan>& spans, TokenKind kind) {
  return static_cast<std::size_t>(
      std::count_if(spans.begin(), spans.end(), [&](const auto& s) { return s.kind == kind; }));
}

// Each scanner given megabytes of the shape that costs it most: a scan that went back over the
// rest of the text per token would not finish.
TEST(HighlightCode, WorstShapesOfEveryScannerAreScannedOnce) {
  using namespace app::highlight;
  // The style pair is 15 bytes, so the first text alone is 2.1 million bytes. The exact counts
  // matter as well: a scanner that gave up early would be quick but come out short.
  constexpr std::size_t n = 140000;
  EXPECT_EQ(count_kind(highlight_html(repeat("<style></style>", n)), TokenKind::Keyword), 2 * n);
  EXPECT_EQ(count_kind(highlight_html(repeat("<SCRIPT></sCrIpT>", n)), TokenKind::Keyword), 2 * n);
  EXPECT_EQ(highlight_html(repeat("<style>", n)).size(), 1u) << "one body to the end";
  // The tag name, the attribute name and the unclosed value give the three spans.
  EXPECT_EQ(highlight_html("<a b='" + repeat("x", 8 * n)).size(), 3u);
  EXPECT_EQ(highlight_markdown(repeat("](", 4 * n)).size(), 0u);
  EXPECT_EQ(highlight_markdown("x `" + repeat("a", 4 * n)).size(), 0u);
  // The fence lines form n / 2 pairs and each pair is expected to give three spans: 3 * 70000 =
  // 210000.
  EXPECT_EQ(highlight_markdown(repeat("```\n", n)).size(), n + n / 2);
  EXPECT_EQ(app::highlight_css("/*" + repeat("a", 8 * n)).size(), 1u);
  EXPECT_EQ(app::highlight_css(repeat("{a:", 2 * n)).size(), 2 * n);
  const auto c = app::keyword_language("c");
  ASSERT_TRUE(c);
  // Two quotes make one empty string, so 4n quotes give 2n spans.
  EXPECT_EQ(highlight_generic(*c, repeat("\"", 4 * n)).size(), 2 * n);
  EXPECT_EQ(highlight_generic(*c, repeat("f (", 2 * n)).size(), 2 * n);
  EXPECT_EQ(highlight_generic(*c, "/*" + repeat("a", 8 * n)).size(), 1u);
}

TEST(HighlightCode, CodePastTheCapIsDrawnPlain) {
  // Each line is 7 bytes, so the division leaves this text at most 6 bytes short of the cap. The
  // two lines added below are 14 bytes and pass the cap whatever the remainder is.
  const std::string at_cap = repeat("int x;\n", app::kMaxHighlightedBytes / 7);
  EXPECT_FALSE(app::highlight_code("c", at_cap).empty());
  EXPECT_TRUE(app::highlight_code("c", at_cap + repeat("int y;\n", 2)).empty());
}

}  // namespace
