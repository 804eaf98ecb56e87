#include "app/src/views/terminal/terminal_pane.h"

#include "app/src/core/changes_state.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/settings/theme.h"
#include "app/src/terminal/terminal_rows.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/folder/open_folder.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/src/views/terminal/terminal_row.h"
#include "app/src/widgets/a11y/focus_groups.h"
#include "ui/src/ui.h"

#include <cmath>
#include <vector>

namespace app {

namespace {

constexpr char kChooseFolder[] = "Choose the folder for this terminal";
constexpr char kTypeFolder[] = "Type the folder for this terminal in the sidebar's field";

// What the screen's measuring hook needs to find the grid that fits it.
struct GridMeasure {
  ui::Font font;
  ui::Pixels font_size{13};
  float line_height = 18;
};

// A line of the header's small text that takes the room left and ends in "…" when cut.
ui::Div one_line(std::string id, std::string text, ui::Rgba color, const ViewColors& c) {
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

// A header button the keyboard reaches in the side pane's place of the order, pressed by a click,
// Enter or Space.
template <class F>
ui::Div pane_button(Root& root, ui::Context<Root>& cx, const ViewColors& c, std::string id,
                    std::string label, std::string accessible_name, F press) {
  ControlInfo info{id, std::move(accessible_name), focus_group::kSidePane};
  return accessible_control(pane_button_look(std::move(id), std::move(label), c), root, cx, c, info,
                            std::move(press));
}

// Draws nothing: after each layout it finds the grid the screen's area holds, in the
// terminal's own font, and has the terminals take it when it changed.
ui::AnyElement grid_measure(GridMeasure measure, TerminalSize rendered, ui::WeakEntity<Root> root) {
  auto prepaint = [measure, rendered, root](const ui::Bounds& b, ui::Window&, ui::App& app) {
    ui::Font regular = measure.font;
    regular.weight = ui::FontWeight::Normal;
    regular.italic = false;
    const float cell = app.text_measurer().metrics(regular, measure.font_size).em_advance.f();
    const auto [rows, columns] =
        terminal_grid_for(b.size.width.f(), b.size.height.f(), cell, measure.line_height);
    if (rows == rendered.rows && columns == rendered.columns) return;
    // The grid follows after this layout, never during it.
    app.defer([root, rows, columns](ui::App& app) {
      (void)root.update(app, [&](Root& r, ui::Context<Root>& cx) {
        if (resize_terminals(r, rows, columns)) cx.notify();
      });
    });
  };
  return ui::canvas(std::move(prepaint)).absolute().inset(ui::px(0));
}

}  // namespace

float terminal_text_size(float base) { return base * 12.5f / 15; }
float terminal_line_height(float base) { return std::round(terminal_text_size(base) * 1.4f); }

TerminalStyle terminal_style(const Theme& theme, const ViewColors& c) {
  TerminalStyle style;
  style.font = ui::Font{std::string(theme.mono_font), ui::FontWeight::Normal, false, true};
  style.foreground = hsla_of(c.text);
  style.background = hsla_of(c.code_background);
  style.cursor = hsla_of(c.accent);
  style.dark = theme.dark;
  return style;
}

ui::AnyElement render_terminal_pane(Root& root, ui::Window& window, const ViewColors& c,
                                    ui::Context<Root>& cx) {
  const Theme theme = theme_or_default(cx.app(), appearance_of(window.appearance()));
  const TerminalStyle style = terminal_style(theme, c);
  const GridMeasure measure{style.font, ui::px(terminal_text_size(theme.font_size)),
                            terminal_line_height(theme.font_size)};
  const std::optional<TerminalFolderRequest> request = root.terminal->folder_request;
  std::vector<TerminalRow> rows;
  std::string title;
  if (TerminalSession* session = active_terminal(root)) {
    rows = terminal_screen_rows(*session, style, true);
    title = session->folder();
  }
  std::vector<ui::AnyElement> lines;
  lines.reserve(rows.size() + 1);
  lines.push_back(grid_measure(measure, root.terminal->size, cx.weak_entity()));
  for (std::size_t n = 0; n < rows.size(); ++n)
    lines.push_back(terminal_row(n, rows[n], measure.font_size, measure.line_height, c.selection));

  auto clear = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    clear_terminal(r);
    cx.notify();
  };
  auto restart = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    restart_terminal(r, terminal_key(r.model));
    r.terminal->focus_requested = true;
    refresh_state(r);
    cx.notify();
  };
  auto ask_folder = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    r.terminal->folder_request = TerminalFolderRequest{};
    choose_project_folder(r, window, cx);
    cx.notify();
  };
  auto cancel_folder = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    cancel_terminal_folder(r);
    cx.notify();
  };
  auto close = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    run_root_command(r, command::ShowSidePane{"none"}, window, cx);
  };
  auto key_down = [](Root& r, const ui::KeyDownEvent& e, ui::Window& window,
                     ui::Context<Root>& cx) {
    if (!on_terminal_key_down(r, e, window)) return;
    cx.stop_propagation();
    cx.notify();
  };
  auto press = [focus = root.terminal->focus](Root&, const ui::MouseDownEvent&, ui::Window& window,
                                              ui::Context<Root>& cx) {
    if (!focus.is_focused(window)) focus.focus(window);
    cx.notify();
  };
  const float line_height = measure.line_height;
  auto wheel = [line_height](Root& r, const ui::ScrollWheelEvent& e, ui::Window&,
                             ui::Context<Root>& cx) {
    scroll_terminal(r, terminal_wheel_rows(e, line_height));
    cx.notify();
  };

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
                 .child(one_line("terminal-title", title.empty() ? std::string("Terminal") : title,
                                 c.muted_text, c))
                 .child(pane_button(root, cx, c, "terminal-folder", "Folder\u2026", "Folder\u2026",
                                    ask_folder))
                 .child(pane_button(root, cx, c, "terminal-clear", "Clear", "Clear", clear))
                 .child(pane_button(root, cx, c, "terminal-restart", "Restart", "Restart", restart))
                 .child(pane_button(root, cx, c, "terminal-close", "\u2715", "Close the terminal",
                                    close)))
      .when(request.has_value(),
            [&](ui::Div d) {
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
                                      failed                           ? *request->error
                                      : root.changes->no_folder_dialog ? std::string(kTypeFolder)
                                                                       : std::string(kChooseFolder),
                                      failed ? c.error_text : c.muted_text, c))
                      .child(pane_button(root, cx, c, "terminal-folder-cancel", "Cancel", "Cancel",
                                         cancel_folder)));
            })
      .child(
          ui::div()
              .id("terminal-screen")
              .key_context("Terminal")
              .track_focus(root.terminal->focus)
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
