// Markdown text into blocks: containers, code, tables, inline styles, links and literal HTML.
#include "app/src/markdown/markdown_block.h"

#include <gtest/gtest.h>

namespace {

using namespace app;
using app::target::Path;
using app::target::Url;

// Parses markdown strings with parse_markdown and compares the resulting block trees with trees
// built by hand. The helpers plain and para build the expected values, and text_of joins spans
// where only the wording counts. The second half feeds input nested or repeated many thousands of
// times: nesting_depth measures the tree with its own stack, so the check cannot run out of call
// stack on a deep result. The last test skips the parser and builds a very deep tree directly, to
// exercise how blocks are moved and freed.
InlineSpan plain(std::string text) { return {std::move(text), {}, false, false, false}; }
MarkdownBlock para(InlineSpans spans) { return {block::Paragraph{std::move(spans)}}; }
MarkdownBlock para(std::string text) { return para(InlineSpans{plain(std::move(text))}); }

// The text of a block list's spans, for cases where the split into spans does not matter.
std::string text_of(const InlineSpans& spans) {
  std::string out;
  for (const auto& s : spans) out += s.text;
  return out;
}

TEST(ParseMarkdown, EmptyTextGivesNoBlocks) { EXPECT_TRUE(parse_markdown("").empty()); }

TEST(ParseMarkdown, TheBytesAfterAViewDoNotMatter) {
  for (const std::string text : {"1.", "x\n\n1.", "* a\n\n1)"}) {
    // The view drops the last byte, which stays in memory right behind it: "1." is seen as "1"
    // with the full stop still there. A parser that read one byte too far would find a list
    // marker, and the result would differ from that of the separate copy.
    const std::string_view cut = std::string_view(text).substr(0, text.size() - 1);
    EXPECT_EQ(parse_markdown(cut), parse_markdown(std::string(cut))) << text;
  }
}

TEST(ParseMarkdown, TightAndLooseListsHaveTheSameShape) {
  // The list's fields are whether it is numbered, its first number and its items, each item being
  // a block list of its own. Blank lines between items leave no trace in the tree, so both
  // spellings must equal this one value.
  const MarkdownBlocks expected{{block::List{false, 0, {{para("a")}, {para("b")}}}}};
  EXPECT_EQ(parse_markdown("- a\n- b\n"), expected);
  EXPECT_EQ(parse_markdown("- a\n\n- b\n"), expected);
  EXPECT_EQ(parse_markdown("3. a\n4. b"),
            (MarkdownBlocks{{block::List{true, 3, {{para("a")}, {para("b")}}}}}));
}

TEST(ParseMarkdown, ItemTextBeforeANestedList) {
  EXPECT_EQ(parse_markdown("- a\n  - b\n"),
            (MarkdownBlocks{
                {block::List{false, 0, {{para("a"), {block::List{false, 0, {{para("b")}}}}}}}}}));
}

TEST(ParseMarkdown, HtmlShowsLiterallyInItsPlace) {
  const auto blocks = parse_markdown("a\n\n<div>\nx\n</div>\n\nb");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0], para("a"));
  // The HTML is kept as a paragraph with its line breaks, including the one after the closing tag.
  EXPECT_EQ(text_of(std::get<block::Paragraph>(blocks[1].value).spans), "<div>\nx\n</div>\n");
  EXPECT_EQ(blocks[2], para("b"));
  const auto at_end = parse_markdown("a\n\n<br>");
  ASSERT_EQ(at_end.size(), 2u);
  // The input ends without a line break, yet the literal text gets one, as in the case above.
  EXPECT_EQ(text_of(std::get<block::Paragraph>(at_end[1].value).spans), "<br>\n");
}

TEST(ParseMarkdown, InlineHtmlAndImages) {
  const auto blocks = parse_markdown("x <b>y</b> ![alt](p.png) [![in](i.png)](https://a.io)");
  ASSERT_EQ(blocks.size(), 1u);
  const auto& spans = std::get<block::Paragraph>(blocks[0].value).spans;
  // Inline tags stay in the text as written, while an image is replaced by its alt text.
  EXPECT_EQ(text_of(spans), "x <b>y</b> alt in");
  EXPECT_EQ(spans.back().text, "in");
  // An image inside a link passes the link's target on to its alt text, and i.png is not used as
  // the target.
  EXPECT_EQ(spans.back().link, LinkTarget{Url{"https://a.io"}});
}

TEST(ParseMarkdown, ExtensionsStayOff) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"~~gone~~", "~~gone~~"},         {"- [x] done", "[x] done"},
      {"# Title {#id}", "Title {#id}"}, {"\"quoted\" -- 'x'", "\"quoted\" -- 'x'"},
      {"a &amp; b &#65;", "a & b A"},
  };
  // Each case gives exactly one block, whose type depends on the input: a paragraph, a heading or
  // a list. The strikethrough, task box, heading id and typographic quotes must come out as typed;
  // only the entities are decoded, since they belong to plain markdown.
  for (const auto& c : cases) {
    const auto blocks = parse_markdown(c.text);
    ASSERT_EQ(blocks.size(), 1u) << c.text;
    std::string shown;
    std::visit(
        [&](const auto& b) {
          // The member test is made at compile time for each block type, so one lambda serves them
          // all. A type with neither spans nor items leaves the string empty, and the comparison
          // below fails.
          if constexpr (requires { b.spans; }) shown = text_of(b.spans);
          if constexpr (requires { b.items; })
            shown = text_of(std::get<block::Paragraph>(b.items[0][0].value).spans);
        },
        blocks[0].value);
    EXPECT_EQ(shown, c.shown) << c.text;
  }
}

TEST(ParseMarkdown, CodeBlocks) {
  const auto fenced = parse_markdown("```Rust extra\nfn a\nlet b\n```\n");
  ASSERT_EQ(fenced.size(), 1u);
  const auto& code = std::get<block::CodeBlock>(fenced[0].value);
  // Only the first word after the fence names the language, in lower case: "Rust extra" gives
  // "rust".
  EXPECT_EQ(code.language, "rust");
  // The line break before the closing fence is not part of the code, so a copy of the block does
  // not end in one.
  EXPECT_EQ(code.code, "fn a\nlet b");
  EXPECT_EQ(code.highlights, highlight_code("rust", "fn a\nlet b"));
  // Without a language the highlights are empty, both for a bare fence and for code marked by
  // indentation.
  EXPECT_EQ(parse_markdown("```\nx\n```"), (MarkdownBlocks{{block::CodeBlock{"", "x", {}}}}));
  EXPECT_EQ(parse_markdown("    fn x\n"), (MarkdownBlocks{{block::CodeBlock{"", "fn x", {}}}}));
}

TEST(ParseMarkdown, TableRowsHeaderFirst) {
  const auto blocks = parse_markdown("| a | b |\n|---|:-:|\n| 1 | 2 |\n| 3 | 4 |\n");
  ASSERT_EQ(blocks.size(), 1u);
  const auto& rows = std::get<block::Table>(blocks[0].value).rows;
  // Four source lines give three rows, because the line of dashes only marks the first row as the
  // header.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<InlineSpans>{{plain("a")}, {plain("b")}}));
  EXPECT_EQ(rows[2], (std::vector<InlineSpans>{{plain("3")}, {plain("4")}}));
}

TEST(ParseMarkdown, InlineStylesBreaksAndLinks) {
  const auto blocks =
      parse_markdown("***both*** `src/a.rs` x\ny  \nz [f](#frag) [g](src/b.rs:9) `plain`");
  ASSERT_EQ(blocks.size(), 1u);
  // A single line break becomes a space in a span of its own, and two spaces before the break make
  // it a "\n" span. Inline code links only when it reads as a path, so src/a.rs has a target and
  // plain has none. A written destination that is no path, such as #frag, is kept as a Url.
  const InlineSpans expected{
      {"both", {}, true, true, false},
      plain(" "),
      {"src/a.rs", Path{"src/a.rs", 1}, false, false, true},
      plain(" x"),
      plain(" "),
      plain("y"),
      plain("\n"),
      plain("z "),
      {"f", Url{"#frag"}, false, false, false},
      plain(" "),
      {"g", Path{"src/b.rs", 9}, false, false, false},
      plain(" "),
      {"plain", {}, false, false, true},
  };
  EXPECT_EQ(std::get<block::Paragraph>(blocks[0].value).spans, expected);
}

TEST(ParseMarkdown, QuotesHeadingsAndRules) {
  EXPECT_EQ(
      parse_markdown("## H\n\n> q\n\n---\n"),
      (MarkdownBlocks{
          {block::Heading{{plain("H")}, 2}}, {block::BlockQuote{{para("q")}}}, {block::Rule{}}}));
}

}  // namespace

namespace app_deep {

using namespace app;

// The deepest level of lists and quotes in `blocks`, walked without recursion.
std::size_t nesting_depth(const MarkdownBlocks& blocks) {
  // The top level counts as 0, so a document of plain paragraphs has depth 0 and "> - a" has depth
  // 2.
  std::size_t deepest = 0;
  std::vector<std::pair<const MarkdownBlocks*, std::size_t>> todo{{&blocks, 0}};
  while (!todo.empty()) {
    // The pair is copied out before pop_back removes it. The pointers lead into the tree, not into
    // this stack, so they hold while the stack grows.
    auto [list, depth] = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, depth);
    for (const MarkdownBlock& b : *list) {
      if (const auto* q = std::get_if<block::BlockQuote>(&b.value))
        todo.push_back({&q->blocks, depth + 1});
      if (const auto* l = std::get_if<block::List>(&b.value))
        for (const MarkdownBlocks& item : l->items) todo.push_back({&item, depth + 1});
    }
  }
  return deepest;
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The repeated markers ask for thousands of levels, for example 10000 from 5000 times "> - ". The
// result must have exactly the greatest kept depth, neither more nor less.
TEST(ParseMarkdown, DeepNestingIsKeptToTheDrawnDepthWithItsText) {
  for (const std::string& text :
       {repeat(">", 2000) + " deep", repeat("- ", 100000) + "deep",
        repeat("> - ", 5000) + "deep\n" + repeat("> - ", 5000) + "er", repeat("1. ", 30000) + "x"})
    EXPECT_EQ(nesting_depth(parse_markdown(text)), kMaxMarkdownNesting) << text.substr(0, 12);
  // Past the kept depth, each level's content stays a block of its own in order.
  std::string text;
  // Level i is written with i + 1 quote marks. The second line of each pair holds only the marks,
  // which is a blank line at that depth and ends the paragraph.
  for (std::size_t i = 0; i < kMaxMarkdownNesting + 3; ++i)
    text += repeat(">", i + 1) + " level " + std::to_string(i) + "\n" + repeat(">", i + 1) + "\n";
  const MarkdownBlocks blocks = parse_markdown(text);
  // Follows the last block down, since each kept quote holds its own paragraph first and the
  // deeper quote after it.
  const MarkdownBlocks* inner = &blocks;
  for (std::size_t i = 0; i < kMaxMarkdownNesting; ++i) {
    ASSERT_FALSE(inner->empty());
    inner = &std::get<block::BlockQuote>(inner->back().value).blocks;
  }
  // The innermost kept quote has its own paragraph plus those of the three levels beyond the
  // limit. With a limit of 10 these would be level 9, then 10, 11 and 12.
  ASSERT_EQ(inner->size(), 4u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(text_of(std::get<block::Paragraph>((*inner)[i].value).spans),
              "level " + std::to_string(kMaxMarkdownNesting - 1 + i));
}

// Inline shapes that cost most: each is read in one pass and keeps its text.
TEST(ParseMarkdown, HostileInlineShapesKeepTheirText) {
  for (const std::string& text :
       {repeat("[a](", 50000) + repeat(")", 200000), "x" + repeat(")", 400000),
        repeat("[", 100000) + "a" + repeat("]", 100000),
        repeat("*", 100000) + "a" + repeat("*", 100000),
        repeat("![", 50000) + "x" + repeat("](u)", 50000)}) {
    // The exact wording is not compared; one paragraph with some text left is enough, and slow
    // handling would show in the running time.
    const MarkdownBlocks blocks = parse_markdown(text);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_FALSE(text_of(std::get<block::Paragraph>(blocks[0].value).spans).empty());
  }
}

TEST(MarkdownBlock, ATreeOfAnyDepthIsFreedAndMoved) {
  // Each round wraps the tree in a quote and a list, so 300000 rounds make 600000 levels. Freeing
  // or moving them with one call per level would exhaust the call stack.
  MarkdownBlock root{block::Paragraph{}};
  for (int i = 0; i < 300000; ++i) {
    MarkdownBlock outer{block::BlockQuote{}};
    std::get<block::BlockQuote>(outer.value).blocks.push_back(std::move(root));
    MarkdownBlocks item;
    item.push_back(std::move(outer));
    // The old value was moved into the quote above, so a fresh list is assigned before the item is
    // added to it.
    root = MarkdownBlock{block::List{false, 0, {}}};
    std::get<block::List>(root.value).items.push_back(std::move(item));
  }
  MarkdownBlocks holder;
  holder.push_back(std::move(root));
  // Frees the whole tree at once; reaching the next line is the result being tested.
  holder.clear();
  SUCCEED();
}

}  // namespace app_deep
