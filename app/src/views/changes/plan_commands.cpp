/*
 * Connects the plan pane to the root. Each render finds or makes the pane, fills a new `PlanShown`
 * from the model, stores it in the pane and returns the pane as an element; closing comes back as
 * an event that runs a root command.
 */
#include "app/src/views/changes/plan_commands.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/changes/plan_pane.h"
#include "app/src/views/markdown/markdown_actions.h"
#include "ui/src/ui.h"

namespace app {
namespace {

// The pane, made on first use; its close button hides the side pane.
const ui::Entity<PlanPane>& plan_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  return own_view(
      root.view.plan_pane, [&] { return PlanPane{.controls = root.view.a11y}; },
      [](Root& r, const PlanPaneClosed&, ui::Window& w, ui::Context<Root>& c) {
        run_root_command(r, command::ShowSidePane{"none"}, w, c);
      },
      window, cx);
}

}  // namespace

ui::AnyElement render_plan_pane(Root& root, const ViewColors&, ui::Window& window,
                                ui::Context<Root>& cx) {
  const ui::Entity<PlanPane>& pane = plan_pane(root, window, cx);
  const auto& plan = root.model.plan;
  // Built from nothing on each call, so once the model has no plan, the old text and its handlers
  // are gone from the pane too.
  PlanShown shown{.waiting_for_approval = root.model.pending.plan.has_value(),
                  .copied_block = root.view.copied_block.group};
  if (plan) {
    shown.plan = plan->text;
    shown.handlers = panel_markdown_handlers(cx.weak_entity(), plan->text);
  }
  pane.update(cx.app(), [&](PlanPane& p, ui::Context<PlanPane>&) { p.shown = std::move(shown); });
  return ui::AnyElement(pane);
}

}  // namespace app
