#pragma once
// The state of one markdown parse: open containers, the inline spans waiting for their block,
// the open code block and link, and the emphasis depths.
#include "app/src/markdown/markdown_block.h"

#include <optional>
#include <string_view>
#include <variant>

namespace app {

namespace frame {
struct Document {
  MarkdownBlocks blocks;
};
struct Quote {
  MarkdownBlocks blocks;
};
struct List {
  std::optional<std::uint64_t> start;  // none for a bullet list
  std::vector<MarkdownBlocks> items;
};
struct Item {
  MarkdownBlocks blocks;
};
struct Table {
  std::vector<std::vector<InlineSpans>> rows;
  std::vector<InlineSpans> current_row;
};
}  // namespace frame

using ContainerFrame =
    std::variant<frame::Document, frame::Quote, frame::List, frame::Item, frame::Table>;

// Where spans go: into the open paragraph, heading or cell, or waiting loose (a tight list item,
// an HTML block) to become a paragraph of their own.
enum class InlineState { Idle, InBlock, Loose };

struct OpenCode {
  std::string language;
  std::string buffer;
};

struct MarkdownBuilder {
  std::vector<ContainerFrame> stack{frame::Document{}};
  InlineSpans spans;
  InlineState inline_state = InlineState::Idle;
  std::optional<OpenCode> code;
  std::optional<LinkTarget> link;
  std::uint32_t strong_depth = 0;
  std::uint32_t emphasis_depth = 0;

  // Appends to the innermost document, quote or item frame.
  void add_block(MarkdownBlock block);
  void add_span(InlineSpan span);
  // Loose spans become a paragraph.
  void flush();
  InlineSpans take_spans();
  // The blocks of the document, or none when the frames did not balance.
  MarkdownBlocks finish();
};

// Appends `text` as plain spans, with the file paths and web addresses in it as links.
void push_inline_text(MarkdownBuilder& builder, std::string_view text);

}  // namespace app
