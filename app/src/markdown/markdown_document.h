#pragma once
// One markdown text a view shows across frames, with its blocks. A streaming text re-parses
// only its tail: the blocks before the last point where the text is known to be finished stay.
#include "app/src/markdown/growing_state.h"
#include "app/src/markdown/markdown_block.h"

#include <memory>
#include <string>
#include <string_view>

namespace app {

using SharedBlocks = std::shared_ptr<const MarkdownBlocks>;

struct MarkdownDocument {
  std::string source;
  std::size_t stable_len = 0;  // bytes of `source` whose blocks are final
  SharedBlocks stable_blocks = std::make_shared<MarkdownBlocks>();
  SharedBlocks tail_blocks = std::make_shared<MarkdownBlocks>();
  std::shared_ptr<GrowingState> growing = std::make_shared<GrowingState>();
};

MarkdownDocument new_markdown_document();
// Makes `text` the document's source and brings its blocks up to date. A block list handed out
// before stays as it was: the document takes a new list rather than change a shared one.
void markdown_set_source(MarkdownDocument& document, std::string_view text);

}  // namespace app
