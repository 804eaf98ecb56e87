/*
 * Lays browser steps out as a numbered column, with one number width worked out from the step
 * count and handed to every row so that the sentences line up.
 */
#include "app/src/views/conversation/steps/browser_action_rows.h"

#include <algorithm>

namespace app {

ui::AnyElement browser_action_row(std::size_t number, const std::string& text, float number_width,
                                  ui::Rgba text_color, ui::Rgba number_color) {
  // The number's box keeps its fixed width, while the sentence may shrink below its natural width,
  // so a long one gives way instead of squeezing the number.
  return ui::div()
      .flex()
      .flex_row()
      .items_start()
      .gap(ui::px(14))
      .min_h(ui::px(26))
      .child(ui::div()
                 .flex()
                 .flex_row()
                 .justify_end()
                 .w(ui::px(number_width))
                 .flex_none()
                 .whitespace_nowrap()
                 .text_color(number_color)
                 .child(ui::text(std::to_string(number))))
      .child(ui::div().min_w_0().flex_shrink().text_color(text_color).child(ui::text(text)));
}

float action_number_width(std::size_t n) {
  std::size_t digits = 1;
  // One more digit for each division by ten: 120 goes to 12 and then 1, which makes 3 digits and a
  // width of 36.
  for (std::size_t v = std::max<std::size_t>(n, 1); v >= 10; v /= 10) ++digits;
  return 10.0f * static_cast<float>(digits) + 6.0f;
}

std::optional<ui::AnyElement> browser_action_rows(const StepFrame& f, const std::string& key,
                                                  const std::vector<BrowserStep>& steps) {
  if (steps.empty()) return std::nullopt;
  const float width = action_number_width(steps.size());
  std::vector<ui::AnyElement> rows;
  rows.reserve(steps.size());
  // Numbers run from 1 to the count that `width` was measured for.
  for (std::size_t i = 0; i < steps.size(); ++i)
    rows.push_back(
        browser_action_row(i + 1, steps[i].sentence, width, f.c.muted_text, f.c.faint_text));
  return ui::div()
      .id("browser-actions-" + key)
      .flex()
      .flex_col()
      .gap(ui::px(2))
      .children(std::move(rows));
}

}  // namespace app
