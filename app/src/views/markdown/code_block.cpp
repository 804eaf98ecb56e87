/*
 * Draws a code block: highlighted, selectable text in a scrolling box, with a copy button laid
 * over the top right corner. `render_code_block` takes the block's number and element ids from the
 * context, turns the highlight spans into text runs with `code_text_runs` and passes presses to
 * the context's copy handler. The group name made from the number ties together the hover effect
 * and the check mark.
 */
#include "app/src/core/actions.h"
#include "app/src/settings/theme.h"
#include "app/src/views/markdown/markdown_render.h"
#include "app/src/widgets/scroll_box/scroll_box.h"
#include "app/src/widgets/selectable_text/selectable_text.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// In plain pixels, so unlike the `em` sizes it does not follow the theme's text size.
constexpr float kCodeBlockLeastWidth = 300;

}  // namespace

// Covers `length` bytes with consecutive runs, filling the gaps between spans with plain ones. The
// spans are expected in ascending order without overlap. For length 10 and one span [2, 5) the
// runs are 2 plain, 3 coloured and 5 plain.
std::vector<ui::TextRun> code_text_runs(std::size_t length, const std::vector<HighlightSpan>& spans,
                                        const Theme& theme, const ViewColors& colors) {
  ui::TextRun plain;
  plain.font_size = ui::px(0);
  plain.font = ui::Font{std::string(theme.mono_font), ui::FontWeight::Normal, false, true};
  plain.color = colors.text;
  std::vector<ui::TextRun> out;
  std::size_t p = 0;
  auto add = [&](std::size_t len, std::optional<TokenKind> kind) {
    ui::TextRun run = plain;
    run.length = len;
    if (kind) {
      run.color = token_colour(*kind, colors);
      run.font.italic = *kind == TokenKind::Comment;
    }
    out.push_back(run);
  };
  for (const HighlightSpan& s : spans) {
    if (s.start > p) add(s.start - p, std::nullopt);
    add(s.end - s.start, s.kind);
    p = s.end;
  }
  // Empty code still gets one run, of length 0. The `std::min` keeps the unsigned subtraction from
  // wrapping when the last span ends past `length`.
  if (p < length || out.empty()) add(length - std::min(p, length), std::nullopt);
  return out;
}

ui::Div round_action_button(std::string id, float size, const ViewColors& colors) {
  return ui::div()
      .id(std::move(id))
      .size(ui::px(size))
      .rounded(ui::px(6))
      .flex()
      .flex_row()
      .items_center()
      .justify_center()
      .text_color(colors.faint_text)
      .hover([c = colors.hover_overlay](auto s) { return s.bg(c); })
      .cursor(ui::CursorStyle::PointingHand);
}

// Two 8-pixel outlines pinned to opposite corners of an 11-pixel box, so they overlap by 5 pixels
// each way.
ui::AnyElement copy_icon(const ViewColors& colors) {
  auto square = [&] {
    return ui::div().absolute().size(ui::px(8)).rounded(ui::px(2)).border_1().border_color(
        colors.faint_text);
  };
  return ui::div()
      .relative()
      .size(ui::px(11))
      .child(square().top(ui::px(0)).left(ui::px(0)))
      .child(square().right(ui::px(0)).bottom(ui::px(0)));
}

ui::AnyElement copy_mark(bool copied, const ViewColors& colors) {
  if (copied) return ui::text("\u2713");
  return copy_icon(colors);
}

ui::AnyElement render_code_block(MarkdownContext& cx, const block::CodeBlock& block) {
  // Counted for each block drawn: the copy handler finds the block again by this number, and the
  // check mark shows when the group built from it equals the one `mark_copied` stored.
  const std::uint64_t k = cx.code_block_count++;
  const std::string group = code_block_group(cx.id_prefix, k);
  const bool copied = !cx.copied_block.empty() && cx.copied_block == group;

  // Built before the code text: the ids are handed out in this order.
  const std::string button_id = cx.next_id("copy");
  // Captures copies, not `cx`: a press comes after the draw, when the context may be gone.
  auto press = [prefix = cx.id_prefix, k, copy = cx.handlers.copy_code](const auto&, ui::Window& w,
                                                                        ui::App& a) {
    if (copy) copy(prefix, k, w, a);
  };
  ui::Div button = round_action_button(button_id, 22, cx.colors)
                       .absolute()
                       .top(ui::px(8))
                       .right(ui::px(8))
                       .opacity(0.7f)
                       .group_hover(group, [](auto s) { return s.opacity(1.f); })
                       .on_click(press)
                       .on_action<a11y::Activate>(press)
                       .child(copy_mark(copied, cx.colors));
  // Comes last so that the registry receives the finished button, press handlers included; the
  // button it returns is the one drawn.
  if (cx.handlers.register_control)
    button = cx.handlers.register_control(std::move(button), button_id, "Copy code");

  ui::AnyElement code = selectable_text_from_shared(
      std::make_shared<const std::string>(cx.next_id("code-text")), cx.selection_scope,
      std::make_shared<const std::string>(block.code),
      code_text_runs(block.code.size(), block.highlights, cx.theme, cx.colors),
      cx.colors.selection);
  const std::string area_id = cx.next_id("code");
  // The right padding of 44 is more than the 30 pixels the copy button reaches in (22 wide, 8 from
  // the edge), so lines that fit the box end before it.
  ui::Div area = ui::div()
                     .id(area_id)
                     .w_full()
                     .max_h(ui::px(420))
                     .overflow_scroll()
                     .pt(ui::px(12))
                     .pb(ui::px(12))
                     .pl(ui::px(16))
                     .pr(ui::px(44))
                     .font_family(std::string(cx.theme.mono_font))
                     .text_size(ui::px(cx.em(13)))
                     .line_height(ui::px(cx.em(19)))
                     .child(ui::div().whitespace_nowrap().child(std::move(code)));
  // At least 300 wide, but never wider than the column it stands in (a list item deep in a narrow
  // transcript): an unseen strut asks for the 300, which the frame's upper limit then overrules,
  // so the code scrolls inside the column rather than run out of it.
  return ui::div()
      .relative()
      .flex()
      .flex_col()
      .self_start()
      .max_w(ui::relative(1))
      .rounded(ui::px(8))
      .border_1()
      .border_color(cx.colors.border_subtle)
      .overflow_hidden()
      .group(group)
      .child(scroll_box(cx.app, area_id, std::move(area), cx.colors.muted_text.opacity(0.45f)))
      .child(ui::div().flex_none().w(ui::px(kCodeBlockLeastWidth)).h(ui::px(0)))
      .child(std::move(button));
}

}  // namespace app
