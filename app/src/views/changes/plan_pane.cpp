/*
 * Draws the plan pane from its `shown` state: a header with the title, the approval badge and the
 * close button, and under it a scrolling body with the plan or a hint. The plan's text is parsed
 * at each render and drawn with the handlers the pane was given, plus one added here that
 * registers its controls. The pane does not close itself but emits `PlanPaneClosed` and leaves the
 * rest to its owner.
 */
#include "app/src/views/changes/plan_pane.h"

#include "app/src/markdown/markdown_block.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/markdown/markdown_render.h"
#include "app/src/views/view_colors.h"
#include "ui/src/ui.h"

namespace app {
namespace {

ui::AnyElement plan_markdown(PlanPane& pane, const std::string& text, const Theme& theme,
                             const ViewColors& c, ui::Context<PlanPane>& cx) {
  const MarkdownBlocks blocks = parse_markdown(text);
  MarkdownHandlers handlers = pane.shown.handlers;
  // This handler holds `pane` and `c` by reference, and `c` is a local of `render`. It is
  // therefore set on a copy of the handlers; stored in `pane.shown`, it would outlive the colours
  // it refers to. It also dereferences `pane.controls`, which must be set before a plan with
  // controls is drawn.
  handlers.register_control = [&pane, &c](ui::Div button, const std::string& id,
                                          const std::string& label) {
    return register_control(std::move(button), *pane.controls, c, {id, label, 400});
  };
  MarkdownContext mcx{.app = cx.app(),
                      .id_prefix = "plan-pane",
                      .theme = theme,
                      .colors = c,
                      .handlers = handlers,
                      .copied_block = pane.shown.copied_block,
                      .selection_scope = "transcript",
                      .text_color = c.text,
                      .accent_style = false};
  return render_markdown_document(mcx, blocks);
}

}  // namespace

ui::AnyElement PlanPane::render(ui::Window& window, ui::Context<PlanPane>& cx) {
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  auto close = [](PlanPane&, const auto&, ui::Window&, ui::Context<PlanPane>& cx) {
    cx.emit(PlanPaneClosed{});
  };
  // Whether there is a plan is what counts, not its length: an empty plan still goes through the
  // markdown path, and the hint shows only when none is set.
  ui::AnyElement body =
      shown.plan ? plan_markdown(*this, *shown.plan, theme, c, cx)
                 : ui::AnyElement(
                       ui::div()
                           .text_size(c.text_size(12))
                           .text_color(c.muted_text)
                           .child(ui::text("No plan yet. Pick the plan agent and ask for a change; "
                                           "its plan shows here.")));
  // The zero minimum height here and on the body lets both shrink below their content, so a long
  // plan scrolls in the body instead of stretching the pane. The header does not shrink and keeps
  // its 36 px. The badge's box is there even when its text is empty, as its `flex_1` pushes the
  // close button to the right edge.
  return ui::div()
      .id("plan-pane")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .child(
          ui::div()
              .flex()
              .flex_row()
              .flex_none()
              .items_center()
              .gap(ui::rems(0.5f))
              .h(ui::px(36))
              .px(ui::rems(0.75f))
              .border_b_1()
              .border_color(c.border)
              .text_size(c.text_size(12.5f))
              .child(ui::div().font_weight(ui::FontWeight::Medium).child(ui::text("Plan")))
              .child(ui::div()
                         .flex_1()
                         .text_size(c.text_size(11))
                         .text_color(c.muted_text)
                         .child(ui::text(shown.waiting_for_approval ? "Waiting for approval" : "")))
              .child(ui::div()
                         .id("plan-pane-close")
                         .px(ui::px(6))
                         .rounded(ui::px(6))
                         .text_color(c.muted_text)
                         .cursor_pointer()
                         .hover([&](auto s) { return std::move(s).bg(c.hover_overlay); })
                         .child(ui::text("✕"))
                         .on_click(cx.listener(close))))
      .child(ui::div()
                 .id("plan-pane-body")
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_h(ui::px(0))
                 .overflow_y_scroll()
                 .p(ui::rems(0.75f))
                 .child(std::move(body)));
}

}  // namespace app
