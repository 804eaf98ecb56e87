#pragma once
// A parsed markdown document drawn as a column of blocks: headings, paragraphs, lists, code
// blocks, tables, rules and quotes. Each render builds a fresh tree and changes only its
// context: both counters grow, and the growing paragraph's handle is taken by the first column.
#include "app/src/markdown/markdown_block.h"
#include "app/src/markdown/markdown_document.h"
#include "app/src/text/shown_text.h"
#include "app/src/views/markdown/markdown_context.h"
#include "ui/src/div.h"
#include "ui/src/element.h"
#include "ui/src/text_measurer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace app {

using BlockRefs = std::vector<const MarkdownBlock*>;

ui::AnyElement render_markdown_document(MarkdownContext& cx, const MarkdownBlocks& blocks);
ui::AnyElement render_markdown_block_range(MarkdownContext& cx, const MarkdownBlocks& blocks,
                                           std::size_t first, std::size_t last);
// The document's finished blocks followed by its tail, as one run.
ui::AnyElement render_streaming_markdown(MarkdownContext& cx, const MarkdownDocument& document);
// `growing` is the column's growing handle, given for the run's last block only.
ui::AnyElement render_markdown_block(MarkdownContext& cx, const BlockRefs& run, std::size_t index,
                                     std::shared_ptr<GrowingState> growing);
ui::AnyElement render_markdown_blocks(MarkdownContext& cx, const MarkdownBlock& block);

// Every finished block, then every block of the tail; an absent list adds nothing.
BlockRefs all_markdown_blocks(const MarkdownBlocks* stable, const MarkdownBlocks* tail);
// 8 plus the longest cell of each column in characters, for `columns` columns.
std::vector<float> table_column_weights(const std::vector<std::vector<InlineSpans>>& rows,
                                        std::size_t columns);

// The joined text of inline spans as drawn, a run per piece, the byte ranges of its links and
// where it differs from the text written (the padding of code, controls written out or closed).
struct LinkRange {
  std::size_t start = 0, end = 0;
  LinkTarget target;
};
struct TextRunsResult {
  std::string text;
  std::vector<ui::TextRun> runs;
  std::vector<LinkRange> links;
  ShownEdits edits;
};
TextRunsResult build_text_runs(const MarkdownContext& cx, const InlineSpans& spans);
ui::AnyElement render_text_block(MarkdownContext& cx, const InlineSpans& spans);
// The last paragraph of a streaming message: frozen chunks of finished lines, then the live
// tail that is laid out again each frame.
ui::AnyElement render_growing_text(MarkdownContext& cx, const InlineSpans& spans,
                                   std::shared_ptr<GrowingState> growing);
// What a layout of the live tail at `width` and `font_size` leaves to freeze next frame.
// Returns true when chunks frozen before were dropped and the window should draw again.
bool measure_growing_tail(GrowingState& growing, const std::shared_ptr<const ui::TextLayout>& tail,
                          std::string_view text, std::size_t tail_start, float width,
                          float font_size);

// The code block branch of the block renderer.
ui::AnyElement render_code_block(MarkdownContext& cx, const block::CodeBlock& block);
// The runs of highlighted code of `length` bytes.
std::vector<ui::TextRun> code_text_runs(std::size_t length, const std::vector<HighlightSpan>& spans,
                                        const Theme& theme, const ViewColors& colors);
// The square icon button of code blocks and message rows; the caller fills it and listens.
ui::Div round_action_button(std::string id, float size, const ViewColors& colors);
ui::AnyElement copy_icon(const ViewColors& colors);
// What a copy button holds: a check mark while its text is the one last copied.
ui::AnyElement copy_mark(bool copied, const ViewColors& colors);

}  // namespace app
