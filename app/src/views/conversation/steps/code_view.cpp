/*
 * Draws a list of code lines as rows inside a scroll box, under a header with the file name and
 * copy button. The shown lines are joined and highlighted as one text, then the spans are handed
 * back line by line, and each row turns its own spans into coloured runs. Rows, highlighting and
 * the number column stop at kShownCodeLines, while the copy button takes the whole list. Line i
 * must stay the same line in the joined text, the highlights and the rows.
 */
#include "app/src/views/conversation/steps/code_view.h"
#include "app/src/core/root.h"
#include "app/src/model/output_text.h"
#include "app/src/views/accessible.h"

#include "app/src/markdown/highlight.h"
#include "app/src/views/conversation/steps/output_block.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

std::vector<ColouredRun<ui::Rgba>> line_runs(std::string_view text,
                                             const std::vector<HighlightSpan>& spans,
                                             const StepFrame& f) {
  // Empty spans and spans that reach past the line are dropped, so no run can point outside the
  // text. What no span covers takes the default text colour.
  std::vector<ColouredSpan<ui::Rgba>> coloured;
  coloured.reserve(spans.size());
  for (const HighlightSpan& s : spans)
    if (s.end > s.start && s.end <= text.size())
      coloured.push_back({s.start, s.end, token_colour(s.kind, f.c)});
  return coloured_runs(text, coloured, f.c.text);
}

ui::AnyElement code_line_element(const StepFrame& f, const std::string& key, std::size_t i,
                                 const CodeLine& line, const HighlightedLine* highlighted,
                                 float number_width) {
  // An empty line is drawn as one space, so its row still has text to lay out.
  const std::string text = line.text.empty() ? std::string(" ") : expand_tabs(line.text);
  // A lasting empty vector lets the choice below yield a reference in both cases, without copying
  // the line's spans.
  static const std::vector<HighlightSpan> kNone;
  // Tabs widen the text, so spans only hold for lines without them.
  const bool spans_fit = highlighted && line.text.find('\t') == std::string::npos;
  const auto runs = line_runs(text, spans_fit ? highlighted->spans : kNone, f);
  // Stays empty for context and gap lines, which then get neither bar nor tint.
  std::optional<ui::Rgba> change;
  if (line.kind == CodeLineKind::Added) change = f.c.success_text;
  if (line.kind == CodeLineKind::Removed) change = f.c.error_text;
  // The 3 px bar column is there for unchanged lines too, only without a colour, so numbers and
  // code start at the same place in every row. The code cell may shrink to zero width, so a long
  // unwrapped line does not push the row wider through its minimum size.
  return ui::div()
      .flex()
      .flex_row()
      .w_full()
      .when_some(change,
                 [](ui::Div d, ui::Rgba tint) { return std::move(d).bg(tint.opacity(0.12f)); })
      .child(ui::div().w(ui::px(3)).flex_none().when_some(
          change, [](ui::Div d, ui::Rgba tint) { return std::move(d).bg(tint); }))
      .child(ui::div()
                 .w(ui::px(number_width))
                 .flex_none()
                 .pr(ui::px(14))
                 .flex()
                 .justify_end()
                 .text_color(f.c.faint_text)
                 .child(ui::text(number_label(line))))
      .child(ui::div()
                 .flex_1()
                 .flex_basis(ui::px(0))
                 .min_w(ui::px(0))
                 .pr(ui::px(12))
                 .whitespace_nowrap()
                 .child(coloured_text("code-" + key + "-" + std::to_string(i), text, runs, f)));
}

}  // namespace

ui::AnyElement render_code_view(const StepFrame& f, const std::string& key, std::string_view path,
                                const std::vector<CodeLine>& lines, std::string_view language) {
  const std::size_t shown = std::min(lines.size(), kShownCodeLines);
  // Highlighting the lines together lets a comment or string that spans several lines keep its
  // colour, which separate calls per line would lose. The newline goes between lines and not after
  // the last, so the joined text has one line per row.
  std::string joined;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) joined.push_back('\n');
    joined += lines[i].text;
  }
  const std::vector<HighlightedLine> highlighted =
      highlights_by_line(joined, highlight_code(language, joined));
  const float number_width = number_column_width(lines);
  // Names both the scroll area and the hover group. The rows add "-{i}" to it, so their ids stay
  // distinct from the area's.
  const std::string area_id = "code-" + key;

  std::vector<ui::AnyElement> rows;
  rows.reserve(shown + 1);
  // A line without a highlight entry gets a null pointer and is drawn in the plain text colour.
  for (std::size_t i = 0; i < shown; ++i)
    rows.push_back(code_line_element(
        f, key, i, lines[i], i < highlighted.size() ? &highlighted[i] : nullptr, number_width));
  // With 2500 lines, 2000 rows are drawn and the note speaks of the other 500.
  if (lines.size() > kShownCodeLines)
    rows.push_back(ui::div()
                       .px(ui::px(16))
                       .text_color(f.c.faint_text)
                       .child(ui::text(more_lines_note(lines.size() - kShownCodeLines))));
  ui::Div area = ui::div()
                     .flex()
                     .flex_col()
                     .py(ui::px(6))
                     .font_family(std::string(f.theme.mono_font))
                     .text_size(f.em(13))
                     .line_height(ui::px(20))
                     .children(std::move(rows));
  ui::Div header =
      ui::div()
          .flex()
          .flex_row()
          .items_center()
          .justify_between()
          .min_h(ui::px(26))
          .text_size(f.em(14))
          .text_color(f.c.text)
          .child(
              ui::div().flex_shrink(1).min_w_0().truncate().child(ui::text(shown_file_name(path))))
          .child(hover_reveal(area_id, copy_button("copy-code-" + key, code_copy_text(lines), f),
                              keyboard_focus(f.root) == "copy-code-" + key));
  // The group is set on the outer box, so the pointer over the header or over the code reveals the
  // copy button. The header passes the keyboard focus as well, so the button can be reached
  // without a pointer.
  return ui::div()
      .flex()
      .flex_col()
      .gap(ui::px(6))
      .group(area_id)
      .child(std::move(header))
      .child(ui::div()
                 .rounded(ui::px(8))
                 .border_1()
                 .border_color(f.c.border_subtle)
                 .overflow_hidden()
                 .child(bounded_scroll_box(f, area_id, 420, std::move(area), true)));
}

}  // namespace app
