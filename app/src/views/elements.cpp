/*
 * Builds the styled pieces that several views share: pills, rows, headings, frames and buttons.
 * The pill and the two kinds of row start from one base, fixed_row, and add their own height, fill
 * and hover colour. A builder that returns a Div leaves it open, so the caller can still chain
 * children and a press onto it. copy_button goes further: it reads the copied mark from root.view
 * while drawing, and its own press fills the clipboard, sets that mark and asks for a redraw.
 */
#include "app/src/views/elements.h"

#include "app/src/core/composer_commands.h"
#include "app/src/core/root.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "app/src/views/markdown/markdown_render.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// A row that keeps its size in its parent, its content centred across: pills and list rows.
ui::Div fixed_row(std::string id, float gap, float side_padding, float radius, ui::Rgba text,
                  float text_size) {
  // Growing and shrinking are both off, so a long neighbour cannot squeeze the row along its
  // parent's main axis. text_size is a plain pixel number: callers scale theirs with c.text_size
  // first.
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .flex_grow(0)
      .flex_shrink_0()
      .items_center()
      .gap(ui::px(gap))
      .px(ui::px(side_padding))
      .rounded(ui::px(radius))
      .text_size(ui::px(text_size))
      .text_color(text)
      .cursor_pointer();
}

}  // namespace

ui::Div toolbar_pill(std::string id, bool selected, const ViewColors& c) {
  return fixed_row(std::move(id), 6, 8, 7, c.text, c.text_size(14).f())
      .h(ui::px(28))
      .whitespace_nowrap()
      .when(selected, [&](ui::Div d) { return std::move(d).bg(c.hover_overlay); })
      .hover([h = c.hover_overlay](auto s) { return s.bg(h); });
}

// Unlike toolbar_pill's fixed 28, the 30 here is a minimum, so a row with taller content grows.
// Selected and hovered share one fill, so pointing at the selected row does not change it.
ui::Div picker_row(std::string id, bool selected, const ViewColors& c) {
  return fixed_row(std::move(id), 10, 10, 7, c.text, c.text_size(14.5f).f())
      .min_h(ui::px(30))
      .when(selected, [&](ui::Div d) { return std::move(d).bg(c.hover_overlay); })
      .hover([h = c.hover_overlay](auto s) { return s.bg(h); });
}

ui::AnyElement popover_heading(std::string text, const ViewColors& c) {
  return ui::div()
      .flex_grow(0)
      .flex_shrink_0()
      .px(ui::px(10))
      .py(ui::px(4))
      .text_size(c.text_size(13))
      .text_color(c.muted_text)
      .child(ui::text(std::move(text)));
}

ui::Div sidebar_menu_frame(std::string id, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .p(ui::px(5))
      .rounded(ui::px(10))
      .border_1()
      .border_color(c.sidebar.border)
      .bg(c.background);
}

ui::Div sidebar_item_row(std::string id, std::optional<ui::AnyElement> row_icon, std::string label,
                         const ViewColors& c) {
  // The label's box starts from a basis of zero and grows into what the icon and the gap leave.
  // min_w_0 lets it become narrower than its text, without which a long label would push the row
  // wider instead of being cut.
  return fixed_row(std::move(id), 10, 9, 6, c.sidebar.text, c.text_size(14).f())
      .h(ui::px(30))
      .hover([h = c.sidebar.hover](auto s) { return s.bg(h); })
      .when_some(std::move(row_icon), add_child)
      .child(ui::div()
                 .flex_grow()
                 .flex_shrink()
                 .flex_basis(ui::relative(0))
                 .min_w_0()
                 .truncate()
                 .child(ui::text(std::move(label))));
}

ui::Div small_text_button(std::string id, std::string label, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .px(ui::rems(0.25f))
      .rounded(ui::px(4))
      .text_size(ui::px(11))
      .text_color(c.muted_text)
      .cursor_pointer()
      .hover([t = c.text, h = c.hover_overlay](auto s) { return s.text_color(t).bg(h); })
      .child(ui::text(std::move(label)));
}

ui::AnyElement copy_button(Root& root, std::string id, std::string text, std::string label,
                           const ViewColors& c, ui::Context<Root>& cx) {
  // Read before text is moved into the press below. The id doubles as the mark's group, so two
  // copy buttons with one id would both show the mark after a single press. Empty text never shows
  // it, and the press does not set it then.
  const bool copied = !text.empty() && root.view.copied_block.group == id;
  auto press = [text = std::move(text), id](Root& r, const auto&, ui::Window& window,
                                            ui::Context<Root>& cx) {
    copy_to_clipboard(r, text, window);
    if (!text.empty()) mark_copied(r, id, cx);
    refresh_state(r);
    cx.notify();
  };
  // id is copied here and into press, because the next statement moves it into the button.
  ControlInfo info{id, std::move(label), 400};
  return accessible_control(round_action_button(std::move(id), 26, c).child(copy_mark(copied, c)),
                            root, cx, c, std::move(info), std::move(press));
}

std::vector<ui::BoxShadow> raised_shadows() {
  return {
      ui::BoxShadow{ui::black().with_alpha(0.12f), {ui::px(0), ui::px(8)}, ui::px(30), ui::px(0)},
      ui::BoxShadow{ui::black().with_alpha(0.06f), {ui::px(0), ui::px(2)}, ui::px(8), ui::px(0)}};
}

ui::Div dialog_button(const std::string& id, const std::string& label, bool primary,
                      const ViewColors& c) {
  // The border's width is set for both kinds and the two conditions exclude each other, so a main
  // button and a plain one have the same height and padding and differ in their colours alone.
  return ui::div()
      .id(id)
      .flex()
      .flex_none()
      .items_center()
      .h(ui::px(30))
      .px(ui::px(12))
      .rounded(ui::px(6))
      .border_1()
      .text_size(c.text_size(12.5f))
      .whitespace_nowrap()
      .cursor_pointer()
      .when(primary,
            [&](ui::Div d) {
              return std::move(d)
                  .bg(c.accent)
                  .border_color(c.accent_strong)
                  .text_color(ui::white())
                  .hover([h = c.accent_strong](auto s) { return std::move(s).bg(h); });
            })
      .when(!primary,
            [&](ui::Div d) {
              return std::move(d)
                  .bg(c.surface_raised)
                  .border_color(c.border)
                  .text_color(c.text)
                  .hover([h = c.hover_overlay](auto s) { return std::move(s).bg(h); });
            })
      .child(ui::text(label));
}

}  // namespace app
