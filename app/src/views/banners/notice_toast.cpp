/*
 * Draws the root's current notice as a floating toast. Rendering also changes state: a notice
 * waiting in the cards' state is moved out and passed to show_notice before root.view.notice is
 * read. The theme's text and background colours trade places, which sets the toast apart from the
 * view behind it.
 */
#include "app/src/views/banners/notice_toast.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

namespace app {

ui::AnyElement render_notice(Root& root, ui::Context<Root>& cx, const ViewColors& c) {
  // The exchange empties the queue before the notice is shown, so a later redraw does not show it
  // again.
  if (auto queued = std::exchange(root.view.cards->queued_notice, std::nullopt))
    show_notice(root, std::move(*queued), cx);
  // Tested only after the queue is drained; tested earlier, a notice that was still queued would
  // miss this frame.
  if (!root.view.notice) return ui::div();
  // A 0 px anchor, so the toast floats over the transcript's foot and moves nothing.
  return ui::div().relative().h(ui::px(0)).flex_shrink_0().child(
      ui::div()
          .absolute()
          .bottom(ui::px(8))
          .left(ui::px(0))
          .right(ui::px(0))
          .flex()
          .justify_center()
          .px(ui::px(24))
          .child(ui::div()
                     .id("toast")
                     .flex()
                     .items_center()
                     .gap(ui::px(8))
                     .max_w(ui::px(640))
                     .px(ui::px(12))
                     .py(ui::px(6))
                     .rounded(ui::px(14))
                     .border_1()
                     .border_color(c.border_subtle)
                     .bg(c.text)
                     .shadows(
                         {{ui::Rgba{0, 0, 0, 0.12f}, {ui::px(0), ui::px(8)}, ui::px(30), ui::px(0)},
                          {ui::Rgba{0, 0, 0, 0.06f}, {ui::px(0), ui::px(2)}, ui::px(8), ui::px(0)}})
                     .text_size(c.text_size(12))
                     .font_weight(ui::FontWeight::Medium)
                     .text_color(c.background)
                     .child(root.view.notice_is_error ? icon(Icon::TriangleAlert, 13, c.danger)
                                                      : icon(Icon::Info, 13, c.background))
                     // A sentence longer than the room wraps: a failure says what to do, and
                     // none of it may be cut.
                     .child(ui::div().id("notice").min_w(ui::px(0)).child(
                         ui::text(**root.view.notice)))));
}

}  // namespace app
