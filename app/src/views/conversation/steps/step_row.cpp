#include "app/src/views/conversation/steps/step_row.h"

#include "app/src/core/root.h"
#include "app/src/views/conversation/steps/file_edits.h"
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
  s.failed_look = call_failed(call) && !call_aborted(call);
  s.open = shown_open(view, FoldMap::Steps, key,
                      transcript_view_is(model, "verbose") || kind == StepKind::Subagent);
  const bool waiting = call.status == "running" || call.status == "pending";
  s.can_open =
      !(waiting && kind != StepKind::Shell && kind != StepKind::Subagent && call.output.empty());
  return s;
}

ui::AnyElement render_step_row(const StepFrame& f, const std::string& key, const ToolCall& call,
                               bool in_list) {
  const StepRowState s = step_row_state(f.root.view, f.root.model, key, call);
  const StepTitle title = step_title(call, f.base);
  ui::Div header = step_header_row("tool-" + key, f);
  if (in_list) std::move(header).ml(ui::px(0)).px(ui::px(12)).min_h(ui::px(34)).rounded(ui::px(0));
  std::move(header).child(
      step_icon_element(step_icon(call), s.failed_look ? f.c.error_text : f.c.faint_text));
  if (title.verb)
    std::move(header).child(ui::div()
                                .flex_none()
                                .text_color(s.failed_look ? f.c.error_text : f.c.muted_text)
                                .child(ui::text(*title.verb)));
  ui::Div subject =
      ui::div().min_w(ui::px(0)).overflow_hidden().whitespace_nowrap().text_ellipsis().text_color(
          s.failed_look ? f.c.error_text
          : title.verb  ? f.c.text
                        : f.c.muted_text);
  if (title.subject_is_code)
    std::move(subject).font_family(std::string(f.theme.mono_font)).text_size(f.em(13));
  std::move(header).child(std::move(subject).child(ui::text(title.subject)));
  if (!s.failed_look)
    if (auto counts = edit_line_counts(call))
      if (auto badge = line_count_badge(counts->added, counts->removed, f))
        std::move(header).child(std::move(*badge));
  if (auto badge = status_badge(call, f)) std::move(header).child(std::move(*badge));
  if (s.can_open) std::move(header).child(expand_chevron(s.open, f));
  if (!s.open)
    if (auto thumbs = call_thumbnails(call, 3, f)) std::move(header).child(std::move(*thumbs));
  if (s.can_open) header = toggles_fold(std::move(header), f.cx, FoldMap::Steps, key, s.open);

  ui::Div row = ui::div().flex().flex_col().child(std::move(header));
  if (s.open)
    if (auto body = render_tool_step(f, key, call)) {
      ui::Div frame = ui::div().flex().flex_col().gap(ui::px(10));
      if (in_list)
        std::move(frame).pl(ui::px(12)).pr(ui::px(12)).pb(ui::px(12));
      else
        std::move(frame).mt(ui::px(6));
      std::move(row).child(std::move(frame).child(std::move(*body)));
    }
  return row;
}

}  // namespace app
