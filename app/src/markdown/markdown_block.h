#pragma once
// The blocks of a parsed markdown text, plain data that the renderers walk.
#include "app/src/markdown/highlight.h"
#include "app/src/markdown/inline_span.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace app {

struct MarkdownBlock;
using InlineSpans = std::vector<InlineSpan>;
using MarkdownBlocks = std::vector<MarkdownBlock>;

namespace block {
struct Heading {
  InlineSpans spans;
  std::uint8_t level = 1;  // 1 to 6
  friend bool operator==(const Heading&, const Heading&) = default;
};
struct Paragraph {
  InlineSpans spans;
  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};
struct List {
  bool ordered = false;
  std::uint64_t start = 0;  // the first item's number, for an ordered list
  std::vector<MarkdownBlocks> items;
  friend bool operator==(const List&, const List&) = default;
};
struct CodeBlock {
  std::string language;  // lower-cased first word of the fence's info; empty for indented code
  std::string code;      // without its final line feed
  std::vector<HighlightSpan> highlights;
  friend bool operator==(const CodeBlock&, const CodeBlock&) = default;
};
struct Table {
  std::vector<std::vector<InlineSpans>> rows;  // header row first; a row is a list of cells
  friend bool operator==(const Table&, const Table&) = default;
};
struct Rule {
  friend bool operator==(const Rule&, const Rule&) = default;
};
struct BlockQuote {
  MarkdownBlocks blocks;
  friend bool operator==(const BlockQuote&, const BlockQuote&) = default;
};
}  // namespace block

struct MarkdownBlock {
  using Value = std::variant<block::Heading, block::Paragraph, block::List, block::CodeBlock,
                             block::Table, block::Rule, block::BlockQuote>;
  Value value;

  MarkdownBlock() = default;
  template <class T>
  requires std::is_constructible_v<Value, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, MarkdownBlock>)MarkdownBlock(T&& v)
      : value(std::forward<T>(v)) {}
  MarkdownBlock(const MarkdownBlock&) = default;
  MarkdownBlock(MarkdownBlock&&) noexcept = default;
  MarkdownBlock& operator=(const MarkdownBlock&) = default;
  MarkdownBlock& operator=(MarkdownBlock&&) noexcept = default;
  // Frees nested lists and quotes one level at a time, so a tree of any depth is freed without
  // one frame of the stack per level.
  ~MarkdownBlock();
  friend bool operator==(const MarkdownBlock&, const MarkdownBlock&) = default;
};

// Lists and quotes nest at most this deep in parsed blocks; deeper ones are drawn flat, their
// blocks in the innermost kept level, so nothing that walks the blocks goes deeper.
inline constexpr std::size_t kMaxMarkdownNesting = 16;

// The blocks of `text` (CommonMark with tables); never fails.
MarkdownBlocks parse_markdown(std::string_view text);

}  // namespace app
