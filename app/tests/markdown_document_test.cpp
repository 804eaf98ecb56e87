// The markdown document keeps the blocks of its finished prefix and re-parses only the tail;
// whatever the split, the shown blocks equal a parse of the whole text.
#include "app/src/markdown/markdown_document.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace app;

// Feeds texts to a markdown document, whole or as growing prefixes, and compares its stable blocks
// followed by its tail blocks with a parse of the same text. The helper here joins the two lists
// in that order into a copy, so the document stays as it was. Fixed cases cover fences, lists,
// quotes and line ends, and seeded random ones mix them. The last tests hold on to lists handed
// out earlier and set texts that do not extend the one before.
MarkdownBlocks shown(const MarkdownDocument& d) {
  MarkdownBlocks out = *d.stable_blocks;
  out.insert(out.end(), d.tail_blocks->begin(), d.tail_blocks->end());
  return out;
}

// Starts from a fresh document, so the length depends on this text alone and not on a prefix kept
// from an earlier one.
std::size_t stable_after(std::string_view text) {
  MarkdownDocument d = new_markdown_document();
  markdown_set_source(d, text);
  EXPECT_EQ(shown(d), parse_markdown(text)) << text;
  return d.stable_len;
}

TEST(MarkdownDocument, StartsEmpty) {
  const MarkdownDocument d = new_markdown_document();
  EXPECT_TRUE(d.source.empty());
  EXPECT_EQ(d.stable_len, 0u);
  EXPECT_TRUE(d.stable_blocks->empty());
  EXPECT_TRUE(d.tail_blocks->empty());
  EXPECT_NE(d.growing, nullptr);
}

TEST(MarkdownDocument, WhereTheStablePrefixEnds) {
  // The length is in bytes and ends where the block that may still change begins. In the first
  // case "one" and two line feeds make 5, and with \r\n the same text makes 7. Without its final
  // line end "two" is unfinished and nothing is stable yet. A paragraph right after a list does
  // not settle the list, but a further block does: 4 + 4 + 1 + 5 + 1 gives 15.
  const struct {
    std::string text;
    std::size_t stable;
  } cases[] = {
      {"one\n\ntwo\n", 5},
      {"one\n\ntwo", 0},
      {"one\r\n\r\ntwo\r\n", 7},
      {"- a\n- b\n\npara\n\nlast\n", 15},
      {"- a\n\npara\n", 0},
      {"> q\n\n> r\n\n| t |\n", 0},
      {"```\na\n\nb\n```\n\nafter\n", 14},
      {"```\na\n\nb\n", 0},
      {"````\na\n```\n\nafter\n", 0},
      {"````\na\n````\n\nafter\n", 13},
      {"~~~\na\n~~~~~\n\nafter\n", 13},
      {"p\n\n    code\n", 0},
      {"p\n\nq [x]\n\n[x]: /u\n\nr\n", 0},
      {"<div>\n\np\n\nq\n", 0},
      {"p\n\n<b>\n\nq\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(stable_after(c.text), c.stable) << c.text;
}

TEST(MarkdownDocument, StreamingGivesTheBlocksOfAWholeParse) {
  const std::string text =
      "# Plan\n\nFirst *para* with src/a.rs:3.\n\n- one\n- two\n\n  more\n\nText after list.\n\n"
      "```rust\nfn a() {}\n\nfn b() {}\n```\n\n> quote\n> more\n\n| a | b |\n|---|---|\n| 1 | 2 "
      "|\n\n"
      "---\n\n1. x\n2. y\n\nClosing words\nover two lines.\n\n    indented\n\nEnd.\n";
  MarkdownDocument d = new_markdown_document();
  std::size_t last_stable = 0;
  for (std::size_t n = 1; n <= text.size(); ++n) {
    markdown_set_source(d, std::string_view(text).substr(0, n));
    ASSERT_EQ(shown(d), parse_markdown(text.substr(0, n))) << "after " << n << " bytes";
    // While this text grows, blocks once counted as finished must stay finished.
    ASSERT_GE(d.stable_len, last_stable);
    last_stable = d.stable_len;
  }
  // A document that left everything in the tail would pass the comparisons above, so the prefix
  // must also have taken in more than half of the text.
  EXPECT_GT(d.stable_len, text.size() / 2);
}

// Feeds `text` in chunks cut at `cuts` and checks after every chunk that the shown blocks are
// those of a whole parse of what arrived so far.
void stream_in_chunks(const std::string& text, std::vector<std::size_t> cuts) {
  MarkdownDocument d = new_markdown_document();
  // The whole text is the last chunk, so callers pass only the cuts inside it, in rising order.
  cuts.push_back(text.size());
  for (std::size_t cut : cuts) {
    const std::string arrived = text.substr(0, cut);
    markdown_set_source(d, arrived);
    // PrintToString writes line ends and other control characters as escapes, which keeps a
    // failing text readable.
    ASSERT_EQ(shown(d), parse_markdown(arrived))
        << "after " << cut << " bytes of " << ::testing::PrintToString(text);
  }
}

void stream_byte_by_byte(const std::string& text) {
  std::vector<std::size_t> cuts;
  for (std::size_t n = 1; n < text.size(); ++n) cuts.push_back(n);
  stream_in_chunks(text, cuts);
}

// Going byte by byte, a \r is seen before it is known whether a \n follows, and the two-byte
// no-break space is seen cut in half. One misread line shifts all that follows: if the line with a
// backtick in its info counted as a fence, the later ``` would seem to close it, while for the
// parser it opens one.
TEST(MarkdownDocument, LinesTheParserReadsOtherwiseThanAScanByLineFeeds) {
  const std::string cases[] = {
      "a\n\u00a0\nb\n\nc\n\nd\n",  // a no-break space is text, not a blank line
      "a\n\v\nb\n\nc\n\nd\n",      // so are a vertical tab and a form feed
      "a\n\f\nb\n\nc\n\nd\n",
      "p\n\nq\r```\n\nr\n\ns\n```\n\nt\n",  // a bare carriage return ends a line
      "p\r\rq\r\rr\r\rs\r",
      "``` a`b\n\nc\n\nd\n\n```\n\ne\n",     // a backtick in the info: not a fence
      "```\n    ```\n\nc\n\nd\n```\n\ne\n",  // four columns in: code, not a close
      "   ```\nx\n   ```\n\ny\n\nz\n",
      "    ```\n\nx\n\n```\n\ny\n\nz\n",  // four columns in: code, not an open
      "- a\n\n  ```\n\nfoo\n```\n\nbar\n\nbaz\n",
      "> ```\n\nfoo\n```\n\nbar\n\nbaz\n",
      " <!--\n\nfoo\n\n-->\n\nbar\n",  // an indented comment runs past blank lines
      "\t<!--\n\nfoo\n\nbar\n",
      "p\r<script>\n\nfoo\n\n</script>\n\nbar\n",
      "~~~~\n~~~\n\nx\n\n~~~~ y\n\nz\n\n~~~~\n\nw\n",
  };
  for (const std::string& text : cases) stream_byte_by_byte(text);
}

TEST(MarkdownDocument, StreamingInRandomChunksEqualsAWholeParse) {
  const std::vector<std::string> pieces{"a",
                                        "word ",
                                        "\n",
                                        "\n\n",
                                        "\r",
                                        "\r\n",
                                        " ",
                                        "  ",
                                        "    ",
                                        "\t",
                                        "```",
                                        "~~~",
                                        "`",
                                        "- ",
                                        "* ",
                                        "+ ",
                                        "1. ",
                                        "2) ",
                                        "> ",
                                        ">",
                                        "|",
                                        " | ",
                                        "---",
                                        "===",
                                        "# ",
                                        "\u00a0",
                                        "\v",
                                        "\f",
                                        "<",
                                        "<!--",
                                        "-->",
                                        "[x]",
                                        ": /u",
                                        "*",
                                        "_",
                                        "**",
                                        "![i](p)",
                                        "&amp;",
                                        "\\",
                                        "x`y",
                                        "| a | b |\n|---|---|\n",
                                        "```js\n",
                                        "\n```\n",
                                        "src/a.rs:3 "};
  // A fixed seed and plain remainders give the same texts in every run, so a failure can be
  // repeated.
  std::mt19937 random(20260427);
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    const std::size_t n = 1 + random() % 40;
    for (std::size_t i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
    std::vector<std::size_t> cuts;
    // The first chunk has 1 to 6 bytes and later ones 1 to 9, so cuts also fall inside a piece,
    // such as between the \r and \n of a line end.
    for (std::size_t at = 1 + random() % 6; at < text.size(); at += 1 + random() % 9)
      cuts.push_back(at);
    stream_in_chunks(text, cuts);
    // A failed ASSERT leaves only the helper it stands in, so the test has to stop the rounds
    // itself.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(MarkdownDocument, SameTextKeepsTheListsAndHandedOutListsStay) {
  MarkdownDocument d = new_markdown_document();
  markdown_set_source(d, "a\n\nb\n");
  const SharedBlocks stable = d.stable_blocks;
  const SharedBlocks tail = d.tail_blocks;
  markdown_set_source(d, "a\n\nb\n");
  // The handles are compared, not the blocks: setting an equal text must not build new lists.
  EXPECT_EQ(d.stable_blocks, stable);
  EXPECT_EQ(d.tail_blocks, tail);

  // The list held here has one block, "a". When "b" is finished too, the document must show two
  // stable blocks without changing the list that a holder may still be reading.
  const MarkdownBlocks before = *stable;
  markdown_set_source(d, "a\n\nb\n\nc\n");
  EXPECT_EQ(*stable, before);
  EXPECT_EQ(d.stable_blocks->size(), 2u);
  EXPECT_NE(d.tail_blocks, tail);
}

TEST(MarkdownDocument, ChangesInsideThePrefixRebuild) {
  MarkdownDocument d = new_markdown_document();
  markdown_set_source(d, "a\n\nb\n\nc\n");
  // There has to be a finished prefix first, or the texts below would have nothing to invalidate.
  ASSERT_GT(d.stable_len, 0u);
  // The first text differs in its first byte, the second is shorter than the prefix before it, and
  // the third ends in a link definition, which can change how earlier text reads and so leaves no
  // stable prefix.
  for (const std::string text : {"x\n\nb\n\nc\n", "a\n", "a\n\nb\n\nc [r]\n\n[r]: /u\n"}) {
    markdown_set_source(d, text);
    EXPECT_EQ(shown(d), parse_markdown(text)) << text;
    EXPECT_EQ(d.source, text);
  }
  EXPECT_EQ(d.stable_len, 0u);
  EXPECT_TRUE(d.stable_blocks->empty());
}

}  // namespace
