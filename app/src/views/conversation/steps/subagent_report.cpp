/*
 * Cuts the answer out of a finished subagent call's output and draws it as Markdown under a header
 * that folds it. The text is extracted before any element is built, so a call without an answer
 * draws no header either.
 */
#include "app/src/views/conversation/steps/subagent_report.h"

#include "app/src/core/root.h"
#include "app/src/model/text.h"
#include "app/src/views/conversation/panel_markdown.h"
#include "app/src/views/conversation/steps/fold_state.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "ui/src/ui.h"

namespace app {

// Everything from the first tag on is dropped: "Done.\n<task_metadata>x" gives "Done.".
std::string subagent_report_text(const ToolCall& call) {
  std::string_view output = call.output;
  if (const std::size_t tag = output.find("<task_metadata>"); tag != std::string_view::npos)
    output = output.substr(0, tag);
  return std::string(trim_unicode(output));
}

// Returns a view of the call's own text, so copy it, as the renderer does, if it must outlive the
// call.
std::string_view subagent_report_label(const ToolCall& call) {
  const json::Value* d = call.input_value().find("description");
  if (d && d->is_string() && is_non_blank(d->as_string())) return d->as_string();
  return call.title;
}

std::optional<ui::AnyElement> render_subagent_report(const StepFrame& f, const std::string& key,
                                                     const ToolCall& call) {
  if (classify_tool(call) != StepKind::Subagent || call.status != "completed") return std::nullopt;
  const std::string report = subagent_report_text(call);
  if (report.empty()) return std::nullopt;
  // The prefix keeps this fold apart from other entries in the shared Steps map. The default of
  // true shows the report until it is folded.
  const std::string fold_key = "report:" + key;
  const bool open = shown_open(f.root.view, FoldMap::Steps, fold_key, true);
  ui::Div header = step_header_row("report-" + key, f)
                       .child(ui::div().flex_none().child(ui::text("Report from subagent")))
                       .child(ui::div().min_w_0().truncate().text_color(f.c.text).child(
                           ui::text(std::string(subagent_report_label(call)))))
                       .child(expand_chevron(open, f));
  return ui::div()
      .flex()
      .flex_col()
      .child(toggles_fold(std::move(header), f.root, f.cx, f.c, "report-" + key,
                          open ? "Hide report" : "Show report", FoldMap::Steps, fold_key, open))
      .when(open, [&](ui::Div d) {
        return std::move(d).child(ui::div().mt(ui::px(6)).child(
            render_panel_markdown(f, "report-" + key, report, f.c.text, true)));
      });
}

}  // namespace app
