/*
 * Builders for the small elements that views share. They take the layout element by value and hand
 * it back, so calls chain and the caller goes on adding handlers, colours and children. Text and
 * colours that a tooltip or a hover style needs later are copied into its closure.
 */
#include "app/src/views/controls.h"

#include "app/src/model/key_labels.h"
#include "app/src/views/elements.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <optional>

namespace app {

// The tint is set as the text colour, which the svg element is drawn with; it may not shrink in a
// tight row.
ui::AnyElement icon(Icon which, float size, ui::Rgba color) {
  return ui::svg(std::string(icon_path(which)))
      .w(ui::px(size))
      .h(ui::px(size))
      .flex_shrink_0()
      .text_color(color);
}

ui::Div icon_button(std::string id, const IconButtonLook& look) {
  return ui::div()
      .id(std::move(id))
      .w(ui::px(look.size))
      .h(ui::px(look.size))
      .flex()
      .flex_none()
      .items_center()
      .justify_center()
      .rounded(ui::px(look.radius))
      .cursor_pointer()
      .when_some(look.hover,
                 [](ui::Div d, ui::Rgba hover) {
                   // The colour is captured by value, so the style does not depend on the caller's
                   // look object.
                   return std::move(d).hover([hover](auto s) { return s.bg(hover); });
                 })
      .when_some(look.icon, [&](ui::Div d, Icon which) {
        return std::move(d).child(icon(which, look.icon_size, look.tint));
      });
}

ui::Div sidebar_row_base(std::string id) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .gap(ui::px(6))
      .h(ui::px(32))
      .pl(ui::px(10))
      .pr(ui::px(4))
      .rounded(ui::px(8))
      .cursor_pointer();
}

ui::AnyElement tooltip_box(std::string tip, const ViewColors& c) {
  return ui::div()
      .id("tooltip")
      .px(ui::px(8))
      .py(ui::px(3))
      .rounded(ui::px(7))
      .border_1()
      .border_color(c.border)
      .bg(c.surface_raised)
      .shadows(raised_shadows())
      .text_color(c.text)
      .text_size(ui::px(13))
      .whitespace_nowrap()
      .child(ui::text(std::move(tip)));
}

ui::Div with_tooltip(ui::Div d, std::string tip, const ViewColors& c) {
  // The builder runs when the tip is shown, after this call has returned, so it owns its text and
  // colours. It passes a copy of the text on each run and can therefore run again.
  return std::move(d).tooltip(
      [tip = std::move(tip), c](ui::Window&, ui::App&) { return tooltip_box(tip, c); });
}

std::string tip_with_keys(std::string_view title, std::string_view command_id) {
  // The keys are looked up on each call, so the tip follows the key table: title "Stop" with keys
  // "Esc" gives "Stop (Esc)".
  const std::optional<std::string> keys = keystroke_for_command(command_id);
  return keys ? fmt::format("{} ({})", title, *keys) : std::string(title);
}

ui::Div add_child(ui::Div d, ui::AnyElement e) { return std::move(d).child(std::move(e)); }

ui::Div title_over_detail(std::string title, std::string detail, const ViewColors& c) {
  // The zero minimum width lets the column become narrower than its title, which the title's cut
  // needs. The detail line has no cut of its own.
  return ui::div()
      .flex()
      .flex_col()
      .flex_1()
      .min_w_0()
      .child(ui::div()
                 .text_size(c.text_size(13))
                 .text_color(c.text)
                 .truncate()
                 .child(ui::text(std::move(title))))
      .child(ui::div()
                 .text_size(c.text_size(12))
                 .text_color(c.muted_text)
                 .child(ui::text(std::move(detail))));
}

}  // namespace app
