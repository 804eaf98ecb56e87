#include "app/src/views/changes/plan_pane.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/conversation/panel_markdown.h"
#include "app/src/views/conversation/steps/step_frame.h"
#include "ui/src/ui.h"

namespace app {

ui::AnyElement render_plan_pane(Root& root, const ViewColors& c, ui::Window& window,
                                ui::Context<Root>& cx) {
  auto close = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    run_root_command(r, command::ShowSidePane{"none"}, w, cx);
  };
  const auto& plan = root.model.plan;
  ui::AnyElement body =
      plan ? render_panel_markdown(make_step_frame(root, window, cx), "plan-pane", plan->text,
                                   c.text, false)
           : ui::AnyElement(
                 ui::div()
                     .text_size(c.text_size(12))
                     .text_color(c.muted_text)
                     .child(ui::text("No plan yet. Pick the plan agent and ask for a change; its "
                                     "plan shows here.")));
  return ui::div()
      .id("plan-pane")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .child(ui::div()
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
                            .child(ui::text(root.model.pending.plan ? "Waiting for approval" : "")))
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
