/*
 * Draws the terminal pane from the snapshot in `shown` and turns what the person does there into
 * events. render builds the header, the folder request's line and the screen, whose rows come from
 * terminal_row; the terminals themselves are not changed here. Header presses, keys, the wheel and
 * the measured grid leave through cx.emit, and their effect comes back as a new `shown`. The owner
 * has to set `controls` and `focus` before the first render. Measuring and drawing take font, text
 * size and line height from the same helpers, so the grid found matches the rows drawn.
 */
#include "app/src/views/terminal/terminal_pane.h"

#include "app/src/settings/theme.h"
#include "app/src/terminal/terminal_keys.h"
#include "app/src/views/accessible.h"
#include "app/src/views/terminal/terminal_feature.h"
#include "app/src/views/terminal/terminal_row.h"
#include "app/src/widgets/a11y/focus_groups.h"
#include "ui/src/ui.h"

#include <cmath>
#include <vector>

namespace app {

namespace {

// The note beside "Cancel" while the request holds no error; render takes the second one when
// there is no folder dialog.
constexpr char kChooseFolder[] = "Choose the folder for this terminal";
constexpr char kTypeFolder[] = "Type the folder for this terminal in the folder field";

// What the screen's measuring hook needs to find the grid that fits it.
struct GridMeasure {
  ui::Font font;
  ui::Pixels font_size{13};
  float line_height = 18;
};

// A line of the header's small text that takes the room left and ends in "…" when cut.
ui::Div one_line(std::string id, std::string text, ui::Rgba color, const ViewColors& c) {
  // min_w_0 lets the text shrink below its natural width; without it a long folder would push the
  // header's buttons aside instead of being cut.
  return ui::div()
      .id(std::move(id))
      .flex_1()
      .min_w_0()
      .truncate()
      .text_size(c.text_size(12))
      .text_color(color)
      .child(ui::text(std::move(text)));
}

ui::Div pane_button_look(std::string id, std::string label, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .h(ui::px(26))
      .px(ui::px(8))
      .rounded(ui::px(6))
      .text_size(c.text_size(12))
      .text_color(c.muted_text)
      .cursor(ui::CursorStyle::PointingHand)
      .hover([h = c.hover_overlay](auto s) { return s.bg(h); })
      .child(ui::text(std::move(label)));
}

// A header button the keyboard reaches in the side pane's place of the order; a click, Enter or
// Space tells the window `event`.
ui::Div pane_button(TerminalPane& pane, ui::Context<TerminalPane>& cx, const ViewColors& c,
                    std::string id, std::string label, std::string accessible_name,
                    TerminalEvent event) {
  // `info` copies the id here, before the call below moves it away. The button keeps its event and
  // emits it anew at each press.
  ControlInfo info{id, std::move(accessible_name), focus_group::kSidePane};
  auto press = [event = std::move(event)](TerminalPane&, const auto&, ui::Window&,
                                          ui::Context<TerminalPane>& cx) { cx.emit(event); };
  return accessible_control(pane_button_look(std::move(id), std::move(label), c), *pane.controls,
                            cx, c, info, std::move(press));
}

// Draws nothing: after each layout it finds the grid the screen's area holds, in the
// terminal's own font, and tells the window when it is not the terminals' grid.
ui::AnyElement grid_measure(GridMeasure measure, TerminalSize rendered,
                            ui::WeakEntity<TerminalPane> pane) {
  // The hook runs once layout has given the area its bounds, after render has returned, so it
  // captures its values by copy and the pane only weakly.
  auto prepaint = [measure, rendered, pane](const ui::Bounds& b, ui::Window&, ui::App& app) {
    ui::Font regular = measure.font;
    regular.weight = ui::FontWeight::Normal;
    regular.italic = false;
    // One column is as wide as the regular face's em advance, whatever weight or slant a run of
    // text has.
    const float cell = app.text_measurer().metrics(regular, measure.font_size).em_advance.f();
    const auto [rows, columns] =
        terminal_grid_for(b.size.width.f(), b.size.height.f(), cell, measure.line_height);
    // This ends the exchange: a grid the window takes comes back as `rendered` on a later frame,
    // compares equal and is not reported again.
    if (rows == rendered.rows && columns == rendered.columns) return;
    // The grid follows after this layout, never during it.
    app.defer([pane, rows, columns](ui::App& app) {
      (void)pane.update(app, [&](TerminalPane&, ui::Context<TerminalPane>& cx) {
        // The pane is held weakly, so a waiting report does not keep it alive, and the result of
        // the update is dropped.
        cx.emit(TerminalEvent{TerminalGridFitted{rows, columns}});
      });
    });
  };
  // Absolute with no inset, the canvas covers the rows' container without taking a line's room, so
  // its bounds are the area inside the screen's padding.
  return ui::canvas(std::move(prepaint)).absolute().inset(ui::px(0));
}

}  // namespace

// The order of the tests matters: platform and function chords are turned away first, paste and
// copy are taken even when the shell has ended, and only then does `running` decide. With the
// shell ended, "a" is refused and Enter is taken. on_terminal_key_down repeats the first two
// tests, so a change to them belongs in both.
bool terminal_takes_key(const ui::Keystroke& keystroke, bool running, bool application_cursor) {
  const ui::Modifiers& mods = keystroke.modifiers;
  const std::string& name = keystroke.key;
  if (mods.platform || mods.function) return false;
  if (mods.control && mods.shift && (name == "v" || name == "c")) return true;
  if (!running) return name == "enter";
  return terminal_key_bytes(name, keystroke.key_char, mods.control, mods.alt, mods.shift,
                            application_cursor)
      .has_value();
}

// Scales with the base size: a base of 12 gives 12 * 12.5 / 15 = 10.
float terminal_text_size(float base) { return base * 12.5f / 15; }
// Rounded so that rows stack at whole pixels: a base of 12 gives 10 * 1.4 = 14, a base of 15 gives
// 17.5 and so 18.
float terminal_line_height(float base) { return std::round(terminal_text_size(base) * 1.4f); }

// Used twice for a frame: render_terminal_pane styles the rows with it and render measures the
// grid with its font, so a font changed here reaches both.
TerminalStyle terminal_style(const Theme& theme, const ViewColors& c) {
  TerminalStyle style;
  style.font = ui::Font{std::string(theme.mono_font), ui::FontWeight::Normal, false, true};
  style.foreground = hsla_of(c.text);
  style.background = hsla_of(c.code_background);
  style.cursor = hsla_of(c.accent);
  style.dark = theme.dark;
  return style;
}

ui::AnyElement TerminalPane::render(ui::Window& window, ui::Context<TerminalPane>& cx) {
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const ViewColors c = view_colors(theme);
  const GridMeasure measure{terminal_style(theme, c).font,
                            ui::px(terminal_text_size(theme.font_size)),
                            terminal_line_height(theme.font_size)};
  const std::optional<TerminalFolderRequest>& request = shown.request;
  std::vector<ui::AnyElement> lines;
  lines.reserve(shown.rows.size() + 1);
  // The canvas shares the rows' container and is told the grid the terminals have now; it is the
  // extra one in the reserve.
  lines.push_back(grid_measure(measure, shown.size, cx.weak_entity()));
  for (std::size_t n = 0; n < shown.rows.size(); ++n)
    lines.push_back(
        terminal_row(n, shown.rows[n], measure.font_size, measure.line_height, c.selection));

  // A key the terminal takes goes no further (Enter would else send the composer).
  auto key_down = [](TerminalPane& p, const ui::KeyDownEvent& e, ui::Window&,
                     ui::Context<TerminalPane>& cx) {
    // Judged by the `shown` last handed over. A key that is not taken returns before
    // stop_propagation, so handlers further out still get it.
    if (!terminal_takes_key(e.keystroke, p.shown.running, p.shown.application_cursor)) return;
    cx.stop_propagation();
    cx.emit(TerminalEvent{TerminalKeyTyped{e}});
    cx.notify();
  };
  auto press = [](TerminalPane& p, const ui::MouseDownEvent&, ui::Window& window,
                  ui::Context<TerminalPane>& cx) {
    // A click gives the screen the keyboard; one that has it already is left alone.
    if (!p.focus.is_focused(window)) p.focus.focus(window);
    cx.notify();
  };
  const float line_height = measure.line_height;
  auto wheel = [line_height](TerminalPane&, const ui::ScrollWheelEvent& e, ui::Window&,
                             ui::Context<TerminalPane>& cx) {
    cx.emit(TerminalEvent{TerminalScrolled{terminal_wheel_rows(e, line_height)}});
  };

  // The header's height is fixed and the screen takes what is left, min_h 0 letting it be shorter
  // than its rows. The request's line takes 30 pixels and a margin of 6 from the screen, two rows
  // at a line height of 18, so its coming and going can lead to a new grid.
  return ui::div()
      .id("terminal-pane")
      .flex()
      .flex_col()
      .flex_1()
      .min_h(ui::px(0))
      .child(ui::div()
                 .flex()
                 .flex_none()
                 .items_center()
                 .gap(ui::px(4))
                 .h(ui::px(36))
                 .px(ui::px(12))
                 .child(one_line("terminal-title",
                                 shown.folder.empty() ? std::string("Terminal") : shown.folder,
                                 c.muted_text, c))
                 .child(pane_button(*this, cx, c, "terminal-folder", "Folder\u2026", "Folder\u2026",
                                    TerminalFolderPressed{}))
                 .child(pane_button(*this, cx, c, "terminal-clear", "Clear", "Clear",
                                    TerminalClearPressed{}))
                 .child(pane_button(*this, cx, c, "terminal-restart", "Restart", "Restart",
                                    TerminalRestartPressed{}))
                 .child(pane_button(*this, cx, c, "terminal-close", "\u2715", "Close the terminal",
                                    TerminalClosePressed{})))
      .when(request.has_value(),
            [&](ui::Div d) {
              // An error takes the place of either prompt, in the error colour; "Cancel" stays, as
              // the request is still there.
              const bool failed = request && request->error;
              return std::move(d).child(
                  ui::div()
                      .id("terminal-folder-request")
                      .flex()
                      .flex_none()
                      .items_center()
                      .gap(ui::px(8))
                      .h(ui::px(30))
                      .mx(ui::px(8))
                      .mb(ui::px(6))
                      .pl(ui::px(10))
                      .pr(ui::px(2))
                      .rounded(ui::px(6))
                      .bg(c.hover_overlay)
                      .child(one_line("terminal-folder-note",
                                      failed                   ? *request->error
                                      : shown.no_folder_dialog ? std::string(kTypeFolder)
                                                               : std::string(kChooseFolder),
                                      failed ? c.error_text : c.muted_text, c))
                      .child(pane_button(*this, cx, c, "terminal-folder-cancel", "Cancel", "Cancel",
                                         TerminalFolderCancelled{})));
            })
      .child(
          ui::div()
              .id("terminal-screen")
              .key_context("Terminal")
              .track_focus(focus)
              .flex_1()
              .min_h(ui::px(0))
              .mx(ui::px(8))
              .mb(ui::px(8))
              .p(ui::px(8))
              .rounded(ui::px(6))
              .overflow_hidden()
              .bg(c.code_background)
              .on_key_down(cx.listener(key_down))
              .on_mouse_down(ui::MouseButton::Left, cx.listener(press))
              .on_scroll_wheel(cx.listener(wheel))
              .child(ui::div().relative().flex().flex_col().size_full().overflow_hidden().children(
                  std::move(lines))));
}

}  // namespace app
