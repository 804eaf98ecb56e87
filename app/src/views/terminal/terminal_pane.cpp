#include "app/src/views/terminal/terminal_pane.h"

#include "app/src/core/root.h"
#include "app/src/core/root_command.h"
#include "app/src/settings/theme.h"
#include "app/src/terminal/terminal_root.h"
#include "app/src/terminal/terminal_rows.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

#include <cmath>
#include <memory>

namespace app {

namespace {

// The rows of one frame and how to lay them out, shared with the screen's paint hook.
struct ScreenPaint {
  std::vector<TerminalRow> rows;
  ui::Pixels font_size{13};
  float line_height = 18;
  ui::Rgba background;
};

ui::Div pane_button(std::string id, std::string label, const ViewColors& c) {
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

ui::AnyElement screen_canvas(std::shared_ptr<ScreenPaint> paint, TerminalSize rendered,
                             ui::WeakEntity<Root> root) {
  auto prepaint = [paint, rendered, root](const ui::Bounds& b, ui::Window&, ui::App& app) {
    const ui::Font font = paint->rows.empty() || paint->rows.front().runs.empty()
                              ? ui::Font{}
                              : paint->rows.front().runs.front().font;
    ui::Font regular = font;
    regular.weight = ui::FontWeight::Normal;
    regular.italic = false;
    const float cell = app.text_measurer().metrics(regular, paint->font_size).em_advance.f();
    const auto [rows, columns] =
        terminal_grid_for(b.size.width.f(), b.size.height.f(), cell, paint->line_height);
    if (rows == rendered.rows && columns == rendered.columns) return;
    // The grid follows after this layout, never during it.
    app.defer([root, rows, columns](ui::App& app) {
      (void)root.update(app, [&](Root& r, ui::Context<Root>& cx) {
        if (resize_terminals(r, rows, columns)) cx.notify();
      });
    });
  };
  auto draw = [paint](const ui::Bounds& b, ui::Window& window, ui::App& app) {
    if (!window.painting()) return;
    float y = b.origin.y.f();
    for (const TerminalRow& row : paint->rows) {
      if (!row.text.empty()) {
        const std::vector<ui::TextRun> runs = terminal_text_runs(row, paint->font_size);
        ui::TextRequest request;
        request.text = row.text;
        request.runs = runs;
        request.line_height = ui::px(paint->line_height);
        auto layout = app.text_measurer().layout(request);
        window.painter().text(*layout, ui::Point{b.origin.x, ui::px(y)});
      }
      y += paint->line_height;
    }
  };
  return ui::canvas(std::move(prepaint), std::move(draw)).size_full();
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
  auto paint = std::make_shared<ScreenPaint>();
  paint->font_size = ui::px(terminal_text_size(theme.font_size));
  paint->line_height = terminal_line_height(theme.font_size);
  paint->background = c.code_background;
  std::string title;
  if (TerminalSession* session = active_terminal(root)) {
    paint->rows = terminal_screen_rows(*session, style, true);
    title = session->folder();
  }
  if (paint->rows.empty()) paint->rows.push_back(TerminalRow{"", {{0, style.font, {}, {}, false}}});

  auto clear = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    clear_terminal(r);
    cx.notify();
  };
  auto restart = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    restart_terminal(r, terminal_key(r.model));
    r.terminal.focus_requested = true;
    refresh_state(r);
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
  auto press = [focus = root.terminal.focus](Root&, const ui::MouseDownEvent&, ui::Window& window,
                                             ui::Context<Root>& cx) {
    if (!focus.is_focused(window)) focus.focus(window);
    cx.notify();
  };
  const float line_height = paint->line_height;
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
      .child(
          ui::div()
              .flex()
              .flex_none()
              .items_center()
              .gap(ui::px(4))
              .h(ui::px(36))
              .px(ui::px(12))
              .child(ui::div()
                         .id("terminal-title")
                         .flex_1()
                         .min_w(ui::px(0))
                         .overflow_hidden()
                         .whitespace_nowrap()
                         .text_ellipsis()
                         .text_size(c.text_size(12))
                         .text_color(c.muted_text)
                         .child(ui::text(title.empty() ? std::string("Terminal") : title)))
              .child(pane_button("terminal-clear", "Clear", c).on_click(cx.listener(clear)))
              .child(pane_button("terminal-restart", "Restart", c).on_click(cx.listener(restart)))
              .child(pane_button("terminal-close", "\u2715", c).on_click(cx.listener(close))))
      .child(ui::div()
                 .id("terminal-screen")
                 .key_context("Terminal")
                 .track_focus(root.terminal.focus)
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
                 .child(screen_canvas(paint, root.terminal.size, cx.weak_entity())));
}

}  // namespace app
