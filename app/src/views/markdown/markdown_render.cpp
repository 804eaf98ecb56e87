/*
 * Walks parsed markdown blocks and builds their element tree. The functions that take lists of
 * blocks gather pointers into a run for `render_column`, which draws them in order through
 * `render_markdown_block`; list items and quotes come back in through `render_markdown_document`,
 * so nesting is plain recursion. One context travels the whole walk: text colour and weight are
 * changed for a subtree and then put back, while the id counters run on, so element ids depend on
 * the drawing order.
 */
#include "app/src/views/markdown/markdown_render.h"

#include "app/src/settings/theme.h"
#include "ui/src/ui.h"

#include <utf8proc.h>

#include <algorithm>

namespace app {

namespace {

// Counts code points, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped, so
// a two-byte letter counts as 1.
std::size_t characters(const InlineSpans& spans) {
  std::size_t n = 0;
  for (const InlineSpan& s : spans)
    for (unsigned char ch : s.text) n += (ch & 0xC0) != 0x80;
  return n;
}

// Sets a field of the context for the duration of one draw.
template <class T, class F>
ui::AnyElement with(T& field, T value, F&& draw) {
  // `draw` has to read the field before it returns, because the old value is put back right after;
  // a callback that looked at the field later would see the old one.
  T saved = std::exchange(field, std::move(value));
  ui::AnyElement out = draw();
  field = std::move(saved);
  return out;
}

ui::AnyElement render_column(MarkdownContext& cx, const BlockRefs& run) {
  // Nested renders inside the column never see the growing handle.
  std::shared_ptr<GrowingState> growing = std::exchange(cx.growing, nullptr);
  ui::Div column = ui::div().flex().flex_col().w_full().gap(ui::px(cx.em(14)));
  // The last block alone gets the growing handle, since text grows at the end. The context does
  // not get it back, so a later column drawn with the same context has none.
  for (std::size_t i = 0; i < run.size(); ++i)
    std::move(column).child(
        render_markdown_block(cx, run, i, i + 1 == run.size() ? growing : nullptr));
  return column;
}

// `space_above` keeps a heading apart from the block before it, on its own box.
ui::AnyElement render_heading(MarkdownContext& cx, const block::Heading& h, float space_above) {
  // Level 3 and deeper share one scale. With a base size of 16, a level 1 heading is 20 high with
  // a line height of 26.
  const float scale = h.level == 1 ? 1.25f : h.level == 2 ? 1.13f : 1.05f;
  const float size = cx.theme.font_size * scale;
  const ui::Rgba color = cx.accent_style ? cx.colors.accent : cx.text_color;
  return with(cx.text_color, color, [&] {
    return with(cx.font_weight, 600.f, [&] {
      return ui::AnyElement(
          ui::div()
              .w_full()
              .when(space_above > 0,
                    [&](ui::Div d) { return std::move(d).pt(ui::px(space_above)); })
              .text_size(ui::px(size))
              .line_height(ui::px(size * 1.3f))
              .child(render_text_block(cx, h.spans)));
    });
  });
}

ui::AnyElement render_list(MarkdownContext& cx, const block::List& list) {
  // The marker sits inside the indent, right-aligned, and its box ends 10 pixels before the text.
  // At base size 15 the indent is 30 and the box 20 wide, so numbers of different length end at
  // the same edge.
  const float indent = cx.em(30);
  ui::Div column = ui::div().w_full().flex().flex_col().gap(ui::px(cx.em(6)));
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    // Numbers run on from the list's own start: a start of 3 gives 3., 4., 5.
    const std::string marker =
        list.ordered ? std::to_string(list.start + i) + "." : std::string("\u2022");
    std::move(column).child(
        ui::div()
            .w_full()
            .relative()
            .pl(ui::px(indent))
            .child(ui::div()
                       .absolute()
                       .top(ui::px(0))
                       .left(ui::px(0))
                       .w(ui::px(indent - 10))
                       .flex()
                       .flex_row()
                       .justify_end()
                       .text_color(cx.accent_style ? cx.colors.accent : cx.text_color)
                       .child(ui::text(marker)))
            .child(render_markdown_document(cx, list.items[i])));
  }
  return column;
}

ui::AnyElement render_table(MarkdownContext& cx, const block::Table& table) {
  // Rows may differ in length: the longest sets the column count, and shorter ones are filled up
  // with empty cells.
  std::size_t columns = 0;
  for (const auto& row : table.rows) columns = std::max(columns, row.size());
  const std::vector<float> weights = table_column_weights(table.rows, columns);
  // Each weight is at least 8, so the division by `total` below never meets a zero.
  float total = 0;
  for (float w : weights) total += w;
  ui::Div out = ui::div().w_full().flex().flex_col();
  static const InlineSpans kEmpty;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    auto draw_row = [&] {
      ui::Div line =
          ui::div().w_full().flex().flex_row().border_b_1().border_color(cx.colors.border);
      // Each row is a flex box of its own, so columns line up because the rows use the same
      // shares. The zero minimum width lets a cell shrink below its content; without it a long
      // word could widen its cell in one row and break the alignment.
      for (std::size_t c = 0; c < columns; ++c)
        std::move(line).child(ui::div()
                                  .flex_basis(ui::relative(weights[c] / total))
                                  .min_w(ui::px(0))
                                  .pt(ui::px(cx.em(7)))
                                  .pb(ui::px(cx.em(7)))
                                  .pr(ui::px(cx.em(12)))
                                  .child(render_text_block(cx, c < row.size() ? row[c] : kEmpty)));
      return ui::AnyElement(std::move(line));
    };
    // The first row is the header. The weight is raised around the call, so `draw_row` must run
    // inside `with` and not before it.
    std::move(out).child(r == 0 ? with(cx.font_weight, 600.f, draw_row) : draw_row());
  }
  return out;
}

// Nested text and list markers take over the muted colour, but with `accent_style` set, headings
// and markers inside the quote still use the accent.
ui::AnyElement render_quote(MarkdownContext& cx, const block::BlockQuote& quote) {
  const ui::Rgba bar = cx.accent_style ? cx.colors.accent.opacity(0.7f) : cx.colors.border;
  return with(cx.text_color, cx.colors.muted_text, [&] {
    return ui::AnyElement(ui::div()
                              .w_full()
                              .border_l(ui::px(2))
                              .border_color(bar)
                              .pl(ui::px(cx.em(15)))
                              .child(render_markdown_document(cx, quote.blocks)));
  });
}

}  // namespace

// Either list may be null. The result points into the lists, so they must outlive it and must not
// be resized while it is in use.
BlockRefs all_markdown_blocks(const MarkdownBlocks* stable, const MarkdownBlocks* tail) {
  BlockRefs out;
  for (const MarkdownBlocks* list : {stable, tail})
    if (list)
      for (const MarkdownBlock& b : *list) out.push_back(&b);
  return out;
}

std::vector<float> table_column_weights(const std::vector<std::vector<InlineSpans>>& rows,
                                        std::size_t columns) {
  std::vector<float> out;
  for (std::size_t c = 0; c < columns; ++c) {
    std::size_t longest = 0;
    for (const auto& row : rows)
      if (c < row.size()) longest = std::max(longest, characters(row[c]));
    // Longest cells of 2 and 12 characters give weights 10 and 20, a third and two thirds of the
    // width. Without the added 8 the first column would get one seventh, and a column of empty
    // cells nothing.
    out.push_back(static_cast<float>(longest + 8));
  }
  return out;
}

ui::AnyElement render_markdown_document(MarkdownContext& cx, const MarkdownBlocks& blocks) {
  return render_markdown_block_range(cx, blocks, 0, blocks.size());
}

ui::AnyElement render_markdown_block_range(MarkdownContext& cx, const MarkdownBlocks& blocks,
                                           std::size_t first, std::size_t last) {
  // A `last` past the end is cut to the list's size, and a `first` at or past the end gives an
  // empty column.
  BlockRefs run;
  for (std::size_t i = first; i < std::min(last, blocks.size()); ++i) run.push_back(&blocks[i]);
  return render_column(cx, run);
}

ui::AnyElement render_streaming_markdown(MarkdownContext& cx, const MarkdownDocument& document) {
  // Both lists form one run, so the last-block test spans them: with an empty tail, the last
  // stable block gets the growing handle.
  return render_column(
      cx, all_markdown_blocks(document.stable_blocks.get(), document.tail_blocks.get()));
}

ui::AnyElement render_markdown_block(MarkdownContext& cx, const BlockRefs& run, std::size_t index,
                                     std::shared_ptr<GrowingState> growing) {
  const MarkdownBlock& b = *run[index];
  // The extra space adds to the column's gap: at base size 15 a heading stands 8 + 14 = 22 pixels
  // below the block before it. The first block falls through and is drawn with none.
  if (const auto* h = std::get_if<block::Heading>(&b.value); h && index > 0)
    return render_heading(cx, *h, cx.em(8));
  // When the last block is anything but a paragraph, the handle is dropped and the block is drawn
  // like the others.
  if (const auto* p = std::get_if<block::Paragraph>(&b.value); p && growing)
    return render_growing_text(cx, p->spans, std::move(growing));
  return render_markdown_blocks(cx, b);
}

// Draws a block without regard to its neighbours. The final branch takes what the others leave,
// the block quote; a new block type needs a branch of its own, as `render_quote` would not accept
// it.
ui::AnyElement render_markdown_blocks(MarkdownContext& cx, const MarkdownBlock& b) {
  return std::visit(
      [&](const auto& v) -> ui::AnyElement {
        using T = std::decay_t<decltype(v)>;
        // The text fills the column's width on its own: the column stretches its children.
        if constexpr (std::is_same_v<T, block::Paragraph>)
          return render_text_block(cx, v.spans);
        else if constexpr (std::is_same_v<T, block::Heading>)
          return render_heading(cx, v, 0);
        else if constexpr (std::is_same_v<T, block::List>)
          return render_list(cx, v);
        else if constexpr (std::is_same_v<T, block::CodeBlock>)
          return render_code_block(cx, v);
        else if constexpr (std::is_same_v<T, block::Table>)
          return render_table(cx, v);
        else if constexpr (std::is_same_v<T, block::Rule>)
          return ui::div().w_full().h(ui::px(1)).bg(cx.colors.border_subtle);
        else
          return render_quote(cx, v);
      },
      b.value);
}

}  // namespace app
