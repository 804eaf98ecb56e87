/*
 * Builds the shared pieces of the panels as plain styled elements, with no state and no press
 * listeners of their own. Those returned as ui::Div stay open for the caller to style further,
 * fill with children or wrap in an accessible control, as the MCP overlay does with its switch.
 * Those returned as AnyElement are finished. Colours come from the ViewColors passed in, or from a
 * colour argument.
 */
#include "app/src/views/plugins/panel_controls.h"

#include "ui/src/ui.h"

namespace app {

// The knob's place comes from justification alone. Padding of 2 on each side leaves 26 × 14 inside
// the 30 × 18 pill, so the 14 wide knob fills the height and sits 12 further right when on.
ui::Div panel_switch(std::string id, bool on, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_none()
      .items_center()
      .w(ui::px(30))
      .h(ui::px(18))
      .p(ui::px(2))
      .rounded_full()
      .cursor_pointer()
      .bg(on ? c.accent : c.border)
      .when(on, [](ui::Div d) { return std::move(d).justify_end(); })
      .when(!on, [](ui::Div d) { return std::move(d).justify_start(); })
      .child(ui::div().w(ui::px(14)).h(ui::px(14)).rounded_full().bg(ui::white()));
}

// The label is a fixed 12 px and does not go through c.text_size as the rows' text does, which
// matches the fixed height of 24.
ui::Div panel_text_button(std::string id, std::string label, bool filled, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_none()
      .items_center()
      .h(ui::px(24))
      .px(ui::px(8))
      .rounded(ui::px(6))
      .text_size(ui::px(12))
      .cursor_pointer()
      .when(filled, [&](ui::Div d) { return std::move(d).bg(c.danger).text_color(ui::white()); })
      .when(
          !filled,
          [&](ui::Div d) {
            // The hover closure copies its two colours, so it does not depend on `c`, which may be
            // a local of the caller's render.
            return std::move(d)
                .border_1()
                .border_color(c.border_subtle)
                .text_color(c.muted_text)
                .hover([t = c.text, h = c.hover_overlay](auto s) { return s.bg(h).text_color(t); });
          })
      .child(ui::text(std::move(label)));
}

// `enabled` changes the opacity and nothing else: the pointer cursor and the hover colour stay.
// Whether a press does anything is decided by the caller, who attaches the listener or leaves it
// out.
ui::Div provider_text_button(std::string id, std::string label, bool primary, bool enabled,
                             const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .flex_none()
      .items_center()
      .h(ui::px(26))
      .px(ui::px(10))
      .rounded(ui::px(6))
      .border_1()
      .border_color(c.border_subtle)
      .text_size(ui::px(12))
      .cursor_pointer()
      .when(primary,
            [&](ui::Div d) {
              return std::move(d)
                  .bg(c.accent)
                  .text_color(ui::white())
                  .hover([h = c.accent_strong](auto s) { return s.bg(h); });
            })
      .when(!primary,
            [&](ui::Div d) {
              return std::move(d)
                  .bg(c.surface_subtle)
                  .text_color(c.text)
                  .hover([h = c.hover_overlay](auto s) { return s.bg(h); });
            })
      .when(!enabled, [](ui::Div d) { return std::move(d).opacity(0.5f); })
      .child(ui::text(std::move(label)));
}

// Drawn from two boxes: a lid 11 wide over a body 8 wide, centred, so the lid overhangs by 1.5 on
// each side. The body has no top border, and the gap of 1 keeps it apart from the lid.
ui::AnyElement trash_glyph(ui::Rgba color) {
  return ui::div()
      .flex()
      .flex_col()
      .items_center()
      .gap(ui::px(1))
      .child(ui::div().w(ui::px(11)).h(ui::px(1.5f)).rounded(ui::px(1)).bg(color))
      .child(ui::div()
                 .w(ui::px(8))
                 .h(ui::px(9))
                 .border_l_1()
                 .border_r_1()
                 .border_b_1()
                 .border_color(color)
                 .rounded_bl(ui::px(2))
                 .rounded_br(ui::px(2)));
}

// More space above than below (14 against 6) ties the label to the rows that follow it.
ui::AnyElement section_label(std::string text, const ViewColors& c) {
  return ui::div()
      .px(ui::px(2))
      .pt(ui::px(14))
      .pb(ui::px(6))
      .text_size(c.text_size(11))
      .font_weight(ui::FontWeight::Medium)
      .text_color(c.muted_text)
      .child(ui::text(std::move(text)));
}

ui::AnyElement empty_line(std::string text, const ViewColors& c) {
  return ui::div()
      .px(ui::px(12))
      .py(ui::px(10))
      .text_size(c.text_size(12.5f))
      .text_color(c.muted_text)
      .child(ui::text(std::move(text)));
}

// Takes the width the row's other parts leave. The zero minimum width lets it shrink below its
// text's natural width; without it a long name would push the controls aside instead of being cut.
ui::Div name_and_line(const std::string& name, const std::string& line, ui::Rgba line_color,
                      const ViewColors& c) {
  auto one_line = [](ui::Div d) { return std::move(d).truncate(); };
  return ui::div()
      .flex()
      .flex_col()
      .flex_1()
      .min_w(ui::px(0))
      .gap(ui::px(1))
      .child(
          one_line(ui::div().text_size(c.text_size(13)).text_color(c.text)).child(ui::text(name)))
      .when(!line.empty(), [&](ui::Div d) {
        // Added only when there is text, so a row without a second line has no empty line or gap
        // under its name.
        return std::move(d).child(
            one_line(ui::div().text_size(c.text_size(12)).text_color(line_color))
                .child(ui::text(line)));
      });
}

// Clipping keeps the rows' square corners inside the rounded border. As the box does not shrink, a
// long list overflows a scrolling parent, such as the MCP list capped at 440, instead of being
// squeezed.
ui::Div rows_box(const ViewColors& c) {
  return ui::div()
      .flex()
      .flex_col()
      .flex_none()
      .rounded(ui::px(8))
      .border_1()
      .border_color(c.border_subtle)
      .overflow_hidden();
}

}  // namespace app
