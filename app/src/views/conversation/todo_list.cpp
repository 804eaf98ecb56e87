#include "app/src/views/conversation/todo_list.h"

#include "quelvarine/src/gen/api/record.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// The three flags exclude each other, so exactly one of the four looks applies. The dashed ring
// takes whatever is left, a status unknown here as well as one that is still waiting.
ui::AnyElement status_mark(const StepFrame& f, std::string_view status) {
  const bool running = status == "in_progress", done = status == "completed",
             cancelled = status == "cancelled";
  // The top margin centres the mark on the first line of text: (21 px line - 13 px mark) / 2 = 4
  // px.
  return ui::div()
      .w(ui::px(13))
      .h(ui::px(13))
      .rounded_full()
      .flex_none()
      .mt(ui::px(4))
      .when(running,
            [&](ui::Div d) { return std::move(d).border(ui::px(1.5f)).border_color(f.c.text); })
      .when(done,
            [&](ui::Div d) {
              // The check mark sets its own 9 px line height, since the row's 21 px would not fit
              // the 13 px disc.
              return std::move(d)
                  .bg(f.c.faint_text)
                  .flex()
                  .items_center()
                  .justify_center()
                  .text_size(ui::px(9))
                  .line_height(ui::px(9))
                  .font_weight(ui::FontWeight::Bold)
                  .text_color(f.c.background)
                  .child(ui::text("\u2713"));
            })
      .when(cancelled,
            [&](ui::Div d) { return std::move(d).border_1().border_color(f.c.faint_text); })
      .when(!running && !done && !cancelled, [&](ui::Div d) {
        return std::move(d).border_1().border_dashed().border_color(f.c.faint_text);
      });
}

// A completed item has no branch of its own for the text: it shares the muted colour with waiting
// ones, and only the mark tells them apart.
ui::AnyElement render_todo_item(const StepFrame& f, const quelvarine::blocking::Todo& todo) {
  const std::string_view status = todo.status;
  const bool running = status == "in_progress", cancelled = status == "cancelled";
  // Aligning to the start keeps the mark at the first line when the text wraps; the zero basis and
  // zero minimum width let the text shrink to the row instead of widening it.
  return ui::div()
      .flex()
      .flex_row()
      .items_start()
      .gap(ui::px(9))
      .text_size(f.em(14))
      .line_height(ui::px(21))
      .child(status_mark(f, status))
      .child(ui::div()
                 .flex_1()
                 .flex_basis(ui::px(0))
                 .min_w(ui::px(0))
                 .when(running, [&](ui::Div d) { return std::move(d).text_color(f.c.text); })
                 .when(cancelled,
                       [&](ui::Div d) {
                         return std::move(d).text_color(f.c.faint_text).line_through();
                       })
                 .when(!running && !cancelled,
                       [&](ui::Div d) { return std::move(d).text_color(f.c.muted_text); })
                 .child(ui::text(todo.content)));
}

}  // namespace

std::vector<quelvarine::blocking::Todo> todo_items(const TranscriptPart& part) {
  const auto* tool = std::get_if<ToolPart>(&part);
  // The order matters: the input is looked into only once the part is known to be a tool call that
  // has one.
  if (!tool || !tool->input || !tool->input->is_object()) return {};
  const json::Value* todos = tool->input->find("todos");
  if (!todos) return {};
  auto items = quelvarine::records::read_value<std::vector<quelvarine::blocking::Todo>>(*todos);
  return items ? std::move(*items) : std::vector<quelvarine::blocking::Todo>{};
}

// With no readable items the card is still returned, as an empty bordered box, so a caller that
// wants none must check first.
ui::AnyElement render_todo_list(const StepFrame& f, const std::string& step_key,
                                const TranscriptPart& part) {
  std::vector<ui::AnyElement> rows;
  for (const quelvarine::blocking::Todo& todo : todo_items(part))
    rows.push_back(render_todo_item(f, todo));
  return ui::div()
      .id("todo-" + step_key)
      .flex()
      .flex_col()
      .gap(ui::px(5))
      .py(ui::px(10))
      .px(ui::px(12))
      .rounded(ui::px(10))
      .border_1()
      .border_color(f.c.border_subtle)
      .children(std::move(rows));
}

}  // namespace app
