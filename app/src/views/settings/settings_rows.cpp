/*
 * Builds the settings panel's pieces as element values from the arguments of the call and keeps
 * nothing between calls, so what a control shows comes from the state its caller passes in. The
 * row, the button and the switch come back as an open Div, to which the caller still adds a
 * control or a press handler; the others come back as finished elements. The segmented choice
 * wires its own presses: it registers its options as reachable controls and hands the value
 * pressed to the caller's callback, without marking the new choice itself.
 */
#include "app/src/views/settings/settings_rows.h"

#include "app/src/views/accessible.h"
#include "app/src/views/settings/settings_panel.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <memory>

namespace app {

// The text column takes the free width, so a control the caller appends as the next child lands at
// the right edge. Pass `first` for the top row of a group: the dividing line is drawn above a row,
// and the top one has nothing to be divided from.
ui::Div settings_row(const ViewColors& c, std::string title, std::optional<std::string> description,
                     bool first) {
  return ui::div()
      .flex()
      .items_center()
      .gap(ui::rems(1))
      .min_h(ui::px(53))
      .py(ui::px(9))
      .px(ui::px(2))
      .when(!first,
            [&](ui::Div d) { return std::move(d).border_t_1().border_color(c.border_subtle); })
      .child(ui::div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w_0()
                 .child(ui::div()
                            .line_height(ui::relative(1.4f))
                            .text_color(c.text)
                            .child(ui::text(std::move(title))))
                 .when(description.has_value(), [&](ui::Div d) {
                   // Moving out of the optional is fine here: the description is this function's
                   // own copy and its presence was tested before this ran.
                   return std::move(d).child(ui::div()
                                                 .mt(ui::px(2))
                                                 .text_size(c.text_size(13.5f))
                                                 .line_height(ui::relative(1.4f))
                                                 .text_color(c.muted_text)
                                                 .child(ui::text(std::move(*description))));
                 }));
}

ui::AnyElement choice_pill(const ViewColors& c, std::string label, bool highlighted) {
  return ui::div()
      .flex_shrink_0()
      .py(ui::px(2))
      .px(ui::px(8))
      .rounded_full()
      .text_size(c.text_size(11))
      .bg(highlighted ? c.accent_soft : c.hover_overlay)
      .text_color(highlighted ? c.accent : c.muted_text)
      .child(ui::text(std::move(label)));
}

// The button does nothing until the caller attaches a press handler; the id gives it an identity
// of its own among the elements.
ui::Div settings_button(std::string id, std::string label, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex_shrink_0()
      .py(ui::px(5))
      .px(ui::px(12))
      .rounded(ui::px(8))
      .border_1()
      .border_color(c.border)
      .text_size(c.text_size(14))
      .text_color(c.text)
      .cursor_pointer()
      .hover([&](auto s) { return s.bg(c.hover_overlay); })
      .child(ui::text(std::move(label)));
}

// Shows the state it is given and does not flip it: a press changes the look once the caller
// renders again with the new `on`. The knob is white in both states, so the side it sits on and
// the track's colour tell them apart.
ui::Div settings_toggle(std::string id, bool on, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_shrink_0()
      .items_center()
      .when(on, [](ui::Div d) { return std::move(d).justify_end(); })
      .w(ui::px(36))
      .h(ui::px(20))
      .px(ui::px(2))
      .rounded_full()
      .border_1()
      .border_color(on ? c.accent : c.border)
      .bg(on ? c.accent : c.hover_overlay)
      .cursor_pointer()
      .child(ui::div().size(ui::px(14)).rounded_full().bg(ui::hsla(0, 0, 1, 1)));
}

ui::AnyElement settings_empty_text(const ViewColors& c, std::string text) {
  return ui::div()
      .py(ui::px(12))
      .px(ui::px(15))
      .text_size(c.text_size(12.5f))
      .text_color(c.muted_text)
      .child(ui::text(std::move(text)));
}

ui::AnyElement segmented_choice(const std::string& id_prefix,
                                const std::vector<ChoiceOption>& options,
                                std::optional<std::uint8_t> current, const ViewColors& c,
                                A11yRegistry& controls, ui::Context<SettingsOverlay>& cx,
                                OnPick on_pick) {
  // The handlers outlive this call and there is one for every option, so they share ownership of a
  // single callback.
  auto pick = std::make_shared<OnPick>(std::move(on_pick));
  ui::Div row = ui::div().flex().flex_row().flex_shrink_0().p(ui::px(2)).rounded(ui::px(8)).bg(
      c.hover_overlay);
  for (const ChoiceOption& option : options) {
    // With no current value this is false for every option and none is drawn as chosen. With
    // options 0, 1 and 2 and a current value of 1, the second alone is.
    const bool selected = current == option.value;
    const std::uint8_t value = option.value;
    // The label is part of the id: prefix "size" and label "M" give "size-M". Labels within one
    // choice must therefore differ, or two options would share an id.
    const std::string id = fmt::format("{}-{}", id_prefix, option.label);
    // Reachable from the keys as the switches are, so the theme and the size are chosen by Tab
    // and Enter too.
    std::move(row).child(accessible_control(
        ui::div()
            .id(id)
            .py(ui::px(3))
            .px(ui::px(10))
            .rounded(ui::px(6))
            .cursor_pointer()
            .when(selected, [&](ui::Div d) { return std::move(d).bg(c.border).text_color(c.text); })
            .when(!selected,
                  [&](ui::Div d) {
                    // The colour is captured by value, so the hover style holds no reference to
                    // `c`.
                    return std::move(d).text_color(c.muted_text).hover([t = c.text](auto s) {
                      return s.text_color(t);
                    });
                  })
            .child(ui::text(option.label)),
        controls, cx, c, ControlInfo{id, option.label},
        [pick, value](SettingsOverlay&, const auto&, ui::Window&, ui::Context<SettingsOverlay>& x) {
          (*pick)(value, x);
        }));
  }
  return row;
}

// Chips placed side by side in a flex row share its width, since the chip grows to fill what is
// free.
ui::AnyElement info_chip(const ViewColors& c, std::string label, std::string value) {
  return ui::div()
      .flex()
      .flex_col()
      .flex_1()
      .py(ui::px(8))
      .px(ui::px(12))
      .rounded(ui::px(8))
      .border_1()
      .border_color(c.border_subtle)
      .bg(c.surface_subtle)
      .text_size(c.text_size(11.5f))
      .child(ui::div().text_color(c.faint_text).child(ui::text(std::move(label))))
      .child(ui::div().text_color(c.text).child(ui::text(std::move(value))));
}

}  // namespace app
