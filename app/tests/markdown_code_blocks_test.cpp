// Finding code blocks again by their position in a text or across a message's text parts.
#include "app/src/markdown/code_blocks.h"

#include <gtest/gtest.h>

namespace {

// Checks that a zero-based index alone finds a code block again. kText holds a plain fence, one in
// a list item, one in a quote and an indented block, and a single walk in document order must give
// all four. An index past the last block gives no value.
constexpr const char* kText =
    "```\none\n```\n\n- item\n\n  ```\n  two\n  ```\n\n> ```\n> three\n> ```\n\n    four\n";

TEST(CodeBlocks, DocumentOrderThroughListsAndQuotes) {
  std::vector<std::string> codes;
  app::collect_code_blocks(app::parse_markdown(kText), codes);
  EXPECT_EQ(codes, (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(app::nth_code_block(kText, 2), "three");
  EXPECT_EQ(app::nth_code_block(kText, 4), std::nullopt);
  EXPECT_EQ(app::nth_code_block("```\nx\n```\n", 0), "x");
  EXPECT_EQ(app::nth_code_block("no code", 0), std::nullopt);
}

TEST(CodeBlocks, CountedAcrossTextPartsOnly) {
  const std::vector<app::TranscriptPart> parts{
      app::TextPart{"```\na\n```"},
      app::ReasoningPart{"```\nthought\n```", {}, {}},
      app::ToolPart{},
      app::TextPart{"x\n```\nb\n```\n```\nc\n```"},
  };
  EXPECT_EQ(app::nth_code_block_of_parts(parts, 0), "a");
  // The fence in the reasoning takes no index, so 1 falls on the first block of the last part.
  EXPECT_EQ(app::nth_code_block_of_parts(parts, 1), "b");
  EXPECT_EQ(app::nth_code_block_of_parts(parts, 2), "c");
  EXPECT_EQ(app::nth_code_block_of_parts(parts, 3), std::nullopt);
  EXPECT_EQ(app::nth_code_block_of_parts({app::ReasoningPart{"```\nz\n```", {}, {}}}, 0),
            std::nullopt);
}

}  // namespace
