/*
 * Draws a run of tool calls from the list `collect_group_steps` returns, and the number of steps
 * left in it decides the shape: none, a bare row, or a group with a header and framed rows. The
 * header's text, counts and icon come from `summarize_group`, whose running flag also feeds the
 * default fold state. Subagent reports are added after the row or group, outside its fold, so they
 * stay visible when it is folded.
 */
#include "app/src/views/conversation/steps/step_group_view.h"

#include "app/src/core/root.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "app/src/views/conversation/steps/step_row.h"
#include "app/src/views/conversation/steps/subagent_report.h"
#include "ui/src/ui.h"

namespace app {

namespace {

std::optional<ui::AnyElement> steps_thumbnails(const std::vector<GroupStep>& steps,
                                               const StepFrame& f) {
  std::vector<const ToolCall*> calls;
  calls.reserve(steps.size());
  // These point into `steps`, which has to stay alive and unchanged until the thumbnails are
  // built.
  for (const GroupStep& step : steps) calls.push_back(&step.call);
  return group_thumbnails(calls, 3, f);
}

std::vector<ui::AnyElement> step_rows(const StepFrame& f, const std::vector<GroupStep>& steps) {
  std::vector<ui::AnyElement> rows;
  rows.reserve(steps.size());
  // The dividing line is the top border of each row but the first, so none doubles the frame's own
  // edge.
  for (std::size_t i = 0; i < steps.size(); ++i)
    rows.push_back(ui::div()
                       .child(render_step_row(f, steps[i].key, steps[i].call, true))
                       .when(i > 0, [&](ui::Div d) {
                         return std::move(d).border_t_1().border_color(f.c.border_subtle);
                       }));
  return rows;
}

ui::AnyElement group_element(const StepFrame& f, const std::string& key,
                             const std::vector<GroupStep>& steps) {
  const GroupSummary summary = summarize_group(steps, f.base, f.root.model.denied_calls);
  // With no stored choice and no verbose view, the group is open while a call runs and folds by
  // itself once the last one settles.
  const bool open = group_open(f.root.view, f.root.model, key, summary.running);
  // The children are added in their order on screen, from left to right. Thumbnails come last and
  // only while folded, since the unfolded rows can show their own.
  ui::Div header =
      step_header_row("tools-" + key, f)
          .child(step_icon_element(summary.icon, f.c.faint_text))
          .child(ui::div().min_w_0().truncate().child(ui::text(summary.text)))
          .when(summary.failed > 0,
                [&](ui::Div d) {
                  return std::move(d).child(
                      ui::div()
                          .flex_none()
                          .text_color(f.c.error_text)
                          .child(ui::text("\u00b7 " + std::to_string(summary.failed) + " failed")));
                })
          .when_some(line_count_badge(summary.lines.added, summary.lines.removed, f), add_child)
          .child(expand_chevron(open, f))
          .when_some(open ? std::nullopt : steps_thumbnails(steps, f), add_child);
  // The header is complete before it is handed over, because this call consumes it and returns the
  // clickable row.
  ui::Div toggle = toggles_fold(std::move(header), f.root, f.cx, f.c, "tools-" + key,
                                open ? "Hide steps" : "Show steps", FoldMap::Steps, key, open);
  // A folded group is its header alone, stretched by the column it stands in.
  if (!open) return toggle;
  // The rows have square corners, so `overflow_hidden` is what clips them to the frame's rounded
  // border.
  return ui::div()
      .flex()
      .flex_col()
      .child(std::move(toggle))
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .mt(ui::px(4))
                 .border_1()
                 .border_color(f.c.border_subtle)
                 .rounded(ui::px(10))
                 .overflow_hidden()
                 .children(step_rows(f, steps)));
}

}  // namespace

bool group_open(const RootViewState& view, const AppModel& model, const std::string& key,
                bool running) {
  // The last argument is only the default, used when `view` holds no choice for this key.
  return shown_open(view, FoldMap::Steps, key,
                    transcript_view_is(model, TranscriptView::Verbose) || running);
}

std::optional<ui::AnyElement> render_step_group(const StepFrame& f,
                                                const std::vector<TranscriptMessage>& transcript,
                                                std::optional<StepEntry> leave_out,
                                                const std::vector<StepEntry>& entries) {
  const std::vector<GroupStep> steps = collect_group_steps(entries, transcript, leave_out);
  if (steps.empty()) return std::nullopt;
  std::vector<ui::AnyElement> children;
  // Counts the steps left after filtering, so two entries of which one is the live call give a
  // bare row. That row has the same step key it would have inside a group, so its stored fold
  // choice carries over when the run grows.
  if (steps.size() == 1)
    children.push_back(render_step_row(f, steps.front().key, steps.front().call, false));
  else
    children.push_back(group_element(f, group_key(entries, transcript), steps));
  // Goes over all steps again, whichever shape was drawn above, and keeps the reports in step
  // order.
  for (const GroupStep& step : steps)
    if (auto report = render_subagent_report(f, step.key, step.call))
      children.push_back(std::move(*report));
  // Without a report the group is its one element, which the column it stands in stretches.
  if (children.size() == 1) return std::move(children.front());
  return ui::div().flex().flex_col().gap(ui::px(12)).children(std::move(children));
}

}  // namespace app
