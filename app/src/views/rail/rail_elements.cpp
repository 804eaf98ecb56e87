/*
 * Builds the plain styled pieces the rail's sections are put together from. Each builder returns a
 * Div by value that the caller goes on filling, and takes its colours and text sizes from the
 * ViewColors it is given. No state is kept and no press is handled here: rows and buttons get an
 * id and a hover colour, and the caller adds the action.
 */
#include "app/src/views/rail/rail_elements.h"

#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

// The 6 px padding and the -6 px margin cancel out, so the content lines up with rows that have
// neither.
ui::Div rail_row(std::string id, const ViewColors& c) {
  // The negative margin lets the hover colour reach into the rail's side padding.
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .items_center()
      .gap(ui::px(10))
      .h(ui::px(32))
      .px(ui::px(6))
      .mx(ui::px(-6))
      .rounded(ui::px(6))
      .cursor_pointer()
      .hover([&](auto s) { return s.bg(c.hover_overlay); });
}

ui::Div rail_section_header(std::string title, const ViewColors& c) {
  return ui::div()
      .flex()
      .items_center()
      .h(ui::px(30))
      .text_size(c.text_size(13.5f))
      .font_weight(ui::FontWeight::Medium)
      .text_color(c.text)
      .child(ui::text(std::move(title)));
}

ui::Div rail_button(std::string id, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .py(ui::px(4))
      .px(ui::px(10))
      .rounded(ui::px(7))
      .border_1()
      .border_color(c.border)
      .cursor_pointer()
      .hover([&](auto s) { return s.bg(c.hover_overlay); });
}

// A zero figure is left out: 12 and 0 give just "+12", and two zeros give an empty element.
ui::Div change_counts(std::uint64_t additions, std::uint64_t deletions, const ViewColors& c) {
  return ui::div()
      .flex()
      .gap(ui::px(6))
      .text_size(c.text_size(12.5f))
      .when(
          additions != 0,
          [&](ui::Div d) {
            return std::move(d).child(
                ui::div().text_color(c.added_text).child(ui::text(fmt::format("+{}", additions))));
          })
      .when(deletions != 0, [&](ui::Div d) {
        return std::move(d).child(
            ui::div().text_color(c.removed_text).child(ui::text(fmt::format("−{}", deletions))));
      });
}

ui::Div rail_divider(const ViewColors& c) {
  return ui::div().h(ui::px(1)).my(ui::px(10)).flex_shrink_0().bg(c.border.opacity(0.6f));
}

}  // namespace app
