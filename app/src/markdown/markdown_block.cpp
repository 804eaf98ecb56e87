#include "app/src/markdown/markdown_block.h"

namespace app {

namespace {

// Moves the children of `b` to the end of `out`, leaving `b` without any.
void take_children(MarkdownBlock& b, MarkdownBlocks& out) {
  if (auto* quote = std::get_if<block::BlockQuote>(&b.value)) {
    for (MarkdownBlock& child : quote->blocks) out.push_back(std::move(child));
    quote->blocks.clear();
  } else if (auto* list = std::get_if<block::List>(&b.value)) {
    for (MarkdownBlocks& item : list->items)
      for (MarkdownBlock& child : item) out.push_back(std::move(child));
    list->items.clear();
  }
}

bool has_children(const MarkdownBlock& b) {
  if (const auto* quote = std::get_if<block::BlockQuote>(&b.value)) return !quote->blocks.empty();
  if (const auto* list = std::get_if<block::List>(&b.value)) return !list->items.empty();
  return false;
}

}  // namespace

MarkdownBlock::~MarkdownBlock() {
  if (!has_children(*this)) return;
  MarkdownBlocks pending;
  take_children(*this, pending);
  // Each block taken is emptied before it is destroyed, so its own destructor stops at once.
  while (!pending.empty()) {
    MarkdownBlock last = std::move(pending.back());
    pending.pop_back();
    take_children(last, pending);
  }
}

}  // namespace app
