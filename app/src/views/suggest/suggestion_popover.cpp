/*
 * Draws the composer's suggestion list and works out how far it must scroll. Rendering first
 * brings the selected row into view, then builds the rows, and last places the detail box level
 * with that row. The arithmetic never measures anything: it relies on the shared row height,
 * padding and maximum height, so the drawn list must keep to the same constants. Scroll offsets
 * are zero or negative, while the steps in between count downwards as positive distances.
 */
#include "app/src/views/suggest/suggestion_popover.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/output_text.h"
#include "app/src/settings/theme.h"
#include "app/src/views/composer/picker_elements.h"
#include "app/src/views/controls.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

// An absolute box takes no width from its text here: it is given one, about the text's, at most
// 360 (the text is clipped past that).
float detail_width(const std::string& text, const ViewColors& c) {
  // An estimate from the count of UTF-16 units, not a measurement; the 20 matches the box's
  // padding of 10 on each side. If text_size(14) yields 14, ten units give 20 + 10 * 7.28 = 92.8,
  // and the limit of 360 is reached at 47 units.
  const float chars = static_cast<float>(platform::utf16_length(text));
  return std::min(360.0f, 20 + chars * c.text_size(14).f() * 0.52f);
}

// The visible height of the list: 3 rows give 3 * 30 + 10 = 100, and from 11 rows on (340) it
// stays at 336 and the list scrolls.
float list_height(std::size_t count) {
  return std::min(kSuggestionRowHeight * static_cast<float>(count) + 2 * kSuggestionListPadding,
                  kSuggestionListMaxHeight);
}

ui::AnyElement suggestion_row(const Suggestion& s, std::size_t n, bool selected, const Theme& theme,
                              const ViewColors& c, ui::Context<Root>& cx) {
  // The row is known to its handler by position only, so n must be its index in
  // composer.suggestions, as AcceptSuggestion looks it up there.
  auto press = [n](Root& r, const ui::MouseDownEvent&, ui::Window& w, ui::Context<Root>& x) {
    x.stop_propagation();
    // Accepting by mouse asks for the composer's focus, so that typing can go on after the press.
    r.view.composer.focus_requested = true;
    run_root_command(r, command::AcceptSuggestion{n}, w, x);
  };
  ui::Div row = picker_row("suggestion-" + std::to_string(n), selected, c)
                    .h(ui::px(kSuggestionRowHeight))
                    .on_mouse_down(ui::MouseButton::Left, cx.listener(press));
  // In both kinds of row min_w_0 lets the text box shrink below its text's width; without it
  // truncate would have nothing to cut.
  if (s.kind == SuggestionKind::File)
    return std::move(row)
        .gap(ui::px(8))
        .child(icon(Icon::FileText, 14, c.muted_text))
        .child(ui::div()
                   .min_w_0()
                   .truncate()
                   .font_family(std::string(theme.mono_font))
                   .text_size(c.text_size(13))
                   .child(ui::text(shown_file_name(s.label))));
  // Only the drawn text loses its slash, and only one: "/help" is shown as "help", while s.label
  // stays as it is.
  std::string_view label = s.label;
  if (label.starts_with('/')) label.remove_prefix(1);
  return std::move(row).child(ui::div().min_w_0().truncate().child(ui::text(std::string(label))));
}

}  // namespace

// Moves the list no further than needed. With 20 rows the view is 336 and the content 610; going
// from offset 0 to row 15, the row spans 455 to 485, so y becomes 485 - 336 = 149 and the result
// is -149.
float suggestion_scroll_for(float offset, std::size_t selected, std::size_t count) {
  const float view = list_height(count);
  const float top = kSuggestionListPadding + kSuggestionRowHeight * static_cast<float>(selected);
  const float bottom = top + kSuggestionRowHeight;
  const float content =
      kSuggestionRowHeight * static_cast<float>(count) + 2 * kSuggestionListPadding;
  float y = -offset;  // how far the list is scrolled down
  // A row above the view is brought to its top edge; row 0 goes to 0 instead, so the padding over
  // it shows too.
  if (top < y + kSuggestionListPadding) y = selected == 0 ? 0 : top;
  // Uses the y just set above. The last row adds the padding under it: for row 19 of 20, 605 - 336
  // + 5 = 274, which is exactly the end of the content.
  if (bottom > y + view) y = bottom - view + (selected + 1 == count ? kSuggestionListPadding : 0);
  // For a list that fits, content equals view, so both bounds are 0 and it cannot be scrolled
  // away.
  y = std::clamp(y, 0.0f, std::max(0.0f, content - view));
  return -y;
}

std::optional<float> suggestion_detail_top(float offset, std::size_t selected, std::size_t count) {
  const float t =
      kSuggestionListPadding + kSuggestionRowHeight * static_cast<float>(selected) + offset;
  // At offset -149 row 15 starts at 306 and ends at 336, so it just fits; row 16 would end at 366
  // and gets no box.
  if (t < 0 || list_height(count) < t + kSuggestionRowHeight) return std::nullopt;
  return t;
}

// Needs at least one suggestion: both count - 1 and front() below depend on it.
ui::AnyElement render_suggestion_popover(Root& root, const Theme& theme, const ViewColors& c,
                                         ui::Window& window, ui::Context<Root>& cx) {
  const ComposerState& composer = root.model.composer;
  ComposerView& view = root.view.composer;
  const std::size_t count = composer.suggestions.size();
  // The model's index may lie past the end of a list that has become shorter; it is then held at
  // the last row.
  const std::size_t selected = std::min(composer.suggestion_index, count - 1);
  // The first entry decides for the whole list, both the width and whether a detail box is
  // possible.
  const bool commands = composer.suggestions.front().kind == SuggestionKind::Command;
  const auto wanted = std::pair{selected, count};
  // Scrolls only when the selection or the count has changed, so a list the person scrolled by
  // hand stays put on later frames. Storing the pair also keeps the requested frame from
  // requesting yet another one.
  if (view.suggestion_scrolled != wanted) {
    view.suggestion_scrolled = wanted;
    const float y = suggestion_scroll_for(view.suggestion_scroll.offset().y.f(), selected, count);
    view.suggestion_scroll.set_offset(ui::Point{ui::px(0), ui::px(y)});
    window.request_animation_frame();
  }
  std::vector<ui::AnyElement> rows;
  rows.reserve(count);
  for (std::size_t n = 0; n < count; ++n)
    rows.push_back(suggestion_row(composer.suggestions[n], n, n == selected, theme, c, cx));
  const std::string& detail = composer.suggestions[selected].detail;
  // Reads the offset after the block above may have set it, so the box lines up with the row's new
  // place.
  const std::optional<float> detail_top =
      commands && !detail.empty()
          ? suggestion_detail_top(view.suggestion_scroll.offset().y.f(), selected, count)
          : std::nullopt;
  return ui::deferred(popover_frame("composer-suggestions", theme)
                          .bottom(ui::relative(1.0f))
                          .mb(ui::px(6))
                          .left(ui::px(28))
                          .p(ui::px(0))
                          .w(ui::px(commands ? 260 : 360))
                          .child(ui::div()
                                     .id("composer-suggestions-list")
                                     .flex()
                                     .flex_col()
                                     .py(ui::px(kSuggestionListPadding))
                                     .px(ui::px(5))
                                     .max_h(ui::px(kSuggestionListMaxHeight))
                                     .overflow_y_scroll()
                                     .track_scroll(view.suggestion_scroll)
                                     .children(std::move(rows)))
                          .when(detail_top.has_value(), [&](ui::Div d) {
                            // The box is a child of the frame and not of the scrolling list, so it
                            // does not move with the rows; that is why its top already includes
                            // the scroll offset.
                            return std::move(d).child(ui::div()
                                                          .id("composer-suggestion-detail")
                                                          .absolute()
                                                          .left(ui::relative(1.0f))
                                                          .ml(ui::px(6))
                                                          .top(ui::px(*detail_top))
                                                          .max_w(ui::px(360))
                                                          .px(ui::px(10))
                                                          .py(ui::px(4))
                                                          .rounded(ui::px(7))
                                                          .border_1()
                                                          .border_color(theme.colors.border)
                                                          .bg(theme.colors.surface_raised)
                                                          .w(ui::px(detail_width(detail, c)))
                                                          .truncate()
                                                          .text_size(c.text_size(14))
                                                          .text_color(c.text)
                                                          .child(ui::text(detail)));
                          }));
}

}  // namespace app
