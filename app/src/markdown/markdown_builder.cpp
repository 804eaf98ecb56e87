/*
 * Gathers spans until their block ends and places finished blocks in the nearest open frame that
 * holds blocks. Spans added while idle turn the state loose, and `flush` must run before another
 * block or frame starts, or they would end up in the wrong place.
 */
#include "app/src/markdown/markdown_builder.h"

namespace app {

void MarkdownBuilder::add_block(MarkdownBlock block) {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    MarkdownBlocks* blocks = std::visit(
        [](auto& f) -> MarkdownBlocks* {
          if constexpr (requires { f.blocks; })
            return &f.blocks;
          else
            return nullptr;
        },
        *it);
    if (blocks) {
      blocks->push_back(std::move(block));
      return;
    }
  }
}

void MarkdownBuilder::add_span(InlineSpan span) {
  spans.push_back(std::move(span));
  if (inline_state == InlineState::Idle) inline_state = InlineState::Loose;
}

void MarkdownBuilder::flush() {
  if (inline_state != InlineState::Loose) return;
  add_block({block::Paragraph{take_spans()}});
  inline_state = InlineState::Idle;
}

InlineSpans MarkdownBuilder::take_spans() {
  InlineSpans out = std::move(spans);
  spans.clear();
  return out;
}

MarkdownBlocks MarkdownBuilder::finish() {
  flush();
  // The document is the bottom frame, so any other kind on top means a container was left open.
  if (stack.empty()) return {};
  ContainerFrame top = std::move(stack.back());
  stack.pop_back();
  if (auto* doc = std::get_if<frame::Document>(&top)) return std::move(doc->blocks);
  return {};
}

}  // namespace app
