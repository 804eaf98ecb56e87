/*
 * Draws one tool call as a header row and, when it is open, the body below it. `step_row_state`
 * first settles the failed look, the fold state and whether the row can be toggled, from the
 * models alone; `render_step_row` reads those answers for its colours and children. The same row
 * serves alone and inside a group's frame, where `in_list` changes its spacing.
 */
#include "app/src/views/conversation/steps/step_row.h"

#include "app/src/core/root.h"
#include "app/src/model/file_edits.h"
#include "app/src/views/controls.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "app/src/views/conversation/steps/step_title.h"
#include "app/src/views/conversation/steps/tool_step.h"
#include "ui/src/ui.h"

namespace app {

StepRowState step_row_state(const RootViewState& view, const AppModel& model,
                            const std::string& key, const ToolCall& call) {
  const StepKind kind = classify_tool(call);
  StepRowState s;
  // A call the person stopped keeps the normal colours although it counts as failed.
  s.failed_look = call_failed(call) && !call_stopped(call, model.denied_calls);
  // Subagent steps start unfolded in each view; a stored choice for the key still wins.
  s.open =
      shown_open(view, FoldMap::Steps, key,
                 transcript_view_is(model, TranscriptView::Verbose) || kind == StepKind::Subagent);
  const bool waiting = call.status == "running" || call.status == "pending";
  // A waiting call with no output has nothing to unfold yet, except for shell and subagent steps.
  // A pending file read with empty output gives false, and true as soon as output arrives or the
  // call settles, even with none.
  s.can_open =
      !(waiting && kind != StepKind::Shell && kind != StepKind::Subagent && call.output.empty());
  return s;
}

namespace {

// The lines an edit added and removed; a failed edit changed nothing, so it has none.
std::optional<ui::AnyElement> edit_badge(const ToolCall& call, bool failed, const StepFrame& f) {
  const auto counts = failed ? std::nullopt : edit_line_counts(call);
  return counts ? line_count_badge(counts->added, counts->removed, f) : std::nullopt;
}

}  // namespace

ui::AnyElement render_step_row(const StepFrame& f, const std::string& key, const ToolCall& call,
                               bool in_list) {
  const StepRowState s = step_row_state(f.root.view, f.root.model, key, call);
  const StepTitle title = step_title(call, f.base);
  ui::Div header =
      step_header_row("tool-" + key, f)
          .when(in_list,
                [](ui::Div d) {
                  // Overrides the values `step_header_row` set, so these calls have to come after
                  // it: without the negative margin and the rounding, the hover background fills
                  // the framed row from edge to edge.
                  return std::move(d)
                      .ml(ui::px(0))
                      .px(ui::px(12))
                      .min_h(ui::px(34))
                      .rounded(ui::px(0));
                })
          .child(
              step_icon_element(step_icon(call), s.failed_look ? f.c.error_text : f.c.faint_text))
          .when_some(title.verb,
                     [&](ui::Div d, const std::string& verb) {
                       // The verb is muted so that the subject stands out in the text colour; a
                       // title without a verb shows its subject muted instead.
                       return std::move(d).child(
                           ui::div()
                               .flex_none()
                               .text_color(s.failed_look ? f.c.error_text : f.c.muted_text)
                               .child(ui::text(verb)));
                     })
          .child(ui::div()
                     .min_w_0()
                     .truncate()
                     .text_color(s.failed_look ? f.c.error_text
                                 : title.verb  ? f.c.text
                                               : f.c.muted_text)
                     .when(title.subject_is_code,
                           [&](ui::Div d) {
                             // Code subjects use the monospaced font at 13 against the row's 14.5;
                             // with a base font size of 15 that is 13 px and 14.5 px.
                             return std::move(d)
                                 .font_family(std::string(f.theme.mono_font))
                                 .text_size(f.em(13));
                           })
                     .child(ui::text(title.subject)))
          .when_some(edit_badge(call, s.failed_look, f), add_child)
          .when_some(status_badge(call, f), add_child)
          .when(s.can_open,
                [&](ui::Div d) { return std::move(d).child(expand_chevron(s.open, f)); })
          .when_some(s.open ? std::nullopt : call_thumbnails(call, 3, f), add_child)
          .when(s.can_open, [&](ui::Div d) {
            // Comes last because it wraps the finished header. A row that cannot open gets neither
            // the chevron nor the click.
            return toggles_fold(std::move(d), f.root, f.cx, f.c, "tool-" + key,
                                s.open ? "Hide step" : "Show step", FoldMap::Steps, key, s.open);
          });
  // Follows `open` alone, not `can_open`. An open step may still have no body, and then the header
  // is returned by itself just as for a folded one.
  std::optional<ui::AnyElement> body = s.open ? render_tool_step(f, key, call) : std::nullopt;
  // A folded step is its header alone: the rows it stands in stretch it as a column would.
  if (!body) return header;
  return ui::div()
      .flex()
      .flex_col()
      .child(std::move(header))
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .gap(ui::px(10))
                 .when(in_list,
                       [](ui::Div frame) {
                         // The padding lines the body up with the header's 12 px in a list; a row
                         // standing alone needs just a gap above its body.
                         return std::move(frame).pl(ui::px(12)).pr(ui::px(12)).pb(ui::px(12));
                       })
                 .when(!in_list, [](ui::Div frame) { return std::move(frame).mt(ui::px(6)); })
                 .child(std::move(*body)));
}

}  // namespace app
