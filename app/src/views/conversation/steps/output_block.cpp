/*
 * Builds the output area from a shortened copy of the text, with tabs widened and a note of the
 * hidden lines, and lays a copy button over its corner. The note and the tab widening are plain
 * string functions that the code view uses too, so a change to them shows in both places.
 */
#include "app/src/views/conversation/steps/output_block.h"
#include "app/src/core/root.h"
#include "app/src/views/accessible.h"

#include "app/src/model/output_text.h"
#include "app/src/views/conversation/steps/step_elements.h"
#include "ui/src/ui.h"

namespace app {

std::string more_lines_note(std::uint64_t hidden) {
  return "\u2026 " + std::to_string(hidden) + " more lines";
}

// A tab becomes four spaces wherever it stands, not a jump to the next tab stop, so byte offsets
// into the original text no longer fit the result.
std::string expand_tabs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (ch == '\t')
      out += "    ";
    else
      out += ch;
  }
  return out;
}

std::optional<ui::AnyElement> render_output_block(const StepFrame& f, const std::string& key,
                                                  std::string_view text, bool error) {
  if (!is_non_blank(text)) return std::nullopt;
  const TruncatedOutput shown = truncate_output(text);
  ui::Div area =
      ui::div()
          .pr(ui::px(40))
          .font_family(std::string(f.theme.mono_font))
          .text_size(f.em(12.5f))
          .line_height(ui::px(19))
          .text_color(error ? f.c.error_text : f.c.muted_text)
          .child(ui::text(expand_tabs(shown.text)))
          .when(shown.hidden_lines > 0, [&](ui::Div d) {
            return std::move(d).child(ui::div()
                                          .text_color(f.c.faint_text)
                                          .child(ui::text(more_lines_note(shown.hidden_lines))));
          });
  const std::string group = "area-" + key;
  // The button sits beside the scroll box and not inside it, so it stays in place while the text
  // scrolls, and the area's right padding keeps text from under it. It copies the text as passed
  // in, with its tabs and hidden lines.
  return ui::div()
      .relative()
      .group(group)
      .child(bounded_scroll_box(f, key, 360, std::move(area)))
      .child(ui::div()
                 .absolute()
                 .top(ui::px(-4))
                 .right(ui::px(0))
                 .child(hover_reveal(group, copy_button("copy-" + key, std::string(text), f),
                                     keyboard_focus(f.root) == "copy-" + key)));
}

}  // namespace app
