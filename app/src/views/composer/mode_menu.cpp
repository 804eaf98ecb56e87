/*
 * Draws the permission mode pill with its menu, and changes the active session's mode. A click on
 * a row and a digit key both end in `choose_mode`, which sends SetPermissionMode through the root,
 * while `cycle_permission_mode` dispatches the same command itself because it needs the result.
 * The menu keeps no selection of its own: the highlighted row is worked out from the model at each
 * render. Whether it is open lives in `root.view.pickers`, and the handlers that change it notify
 * so that the pill is drawn again.
 */
#include "app/src/views/composer/mode_menu.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/permission_mode_label.h"
#include "app/src/views/accessible.h"
#include "app/src/views/cards/card_elements.h"
#include "app/src/views/composer/picker_elements.h"
#include "app/src/views/controls.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

namespace b = quelvarine::blocking;

// The command carries the mode as a plain byte, hence the cast. Nothing is shown from here about
// the outcome.
void choose_mode(Root& root, b::PermissionMode mode, ui::Window& window, ui::Context<Root>& cx) {
  run_root_command(root, command::SetPermissionMode{static_cast<std::uint8_t>(mode)}, window, cx);
}

ui::AnyElement mode_row(Root& root, const PermissionModeRow& row, std::size_t n, bool current,
                        const Theme& theme, const ViewColors& c, ui::Context<Root>& cx) {
  const ui::Rgba white{1, 1, 1, 1};
  const ui::Rgba blue = theme.colors.blue;
  // Captures the mode by value and not the row, since the handler runs after this function has
  // returned and its reference parameters are gone.
  auto click = [mode = row.mode](Root& r, const auto&, ui::Window& w, ui::Context<Root>& cx) {
    choose_mode(r, mode, w, cx);
  };
  // One id serves both the element and its accessible control, so it is built once and the two
  // cannot drift apart.
  const std::string id = fmt::format("mode-{}", b::permission_mode_name(row.mode));
  ui::Div item =
      ui::div()
          .id(id)
          .flex()
          .items_start()
          .gap(ui::px(8))
          .px(ui::px(8))
          .py(ui::px(7))
          .rounded(ui::px(8))
          .cursor_pointer()
          .when(current,
                [&](ui::Div d) {
                  // The hover style repeats the same blue, so the current row keeps its look under
                  // the pointer while the other rows take the overlay.
                  return std::move(d)
                      .bg(blue)
                      .border_1()
                      .border_color(white.with_alpha(0.18f))
                      .hover([blue](auto s) { return std::move(s).bg(blue); });
                })
          .when(!current,
                [&](ui::Div d) {
                  return std::move(d).hover(
                      [h = c.hover_overlay](auto s) { return std::move(s).bg(h); });
                })
          .child(ui::div()
                     .flex()
                     .flex_col()
                     .gap(ui::px(2))
                     .flex_1()
                     .flex_basis(ui::px(0))
                     .min_w(ui::px(0))
                     .child(ui::div()
                                .text_color(current ? white : c.text)
                                .child(ui::text(std::string(row.label))))
                     .child(ui::div()
                                .text_size(c.text_size(13.5f))
                                .line_height(ui::px(19))
                                .text_color(current ? white.with_alpha(0.92f) : c.muted_text)
                                .child(ui::text(std::string(row.description)))))
          .when(current,
                [&](ui::Div d) {
                  return std::move(d).child(
                      ui::div().mt(ui::px(1)).child(icon(Icon::Check, 17, white)));
                })
          .when(!current, [&](ui::Div d) {
            // `n` counts from zero and the label from one, matching `mode_digit_row`: the row at
            // index 2 shows "3", and the key "3" gives index 2. The box is 17 pixels wide like the
            // check mark that the current row has in its place, so the text beside it keeps its
            // width when the choice moves.
            return std::move(d).child(ui::div()
                                          .w(ui::px(17))
                                          .flex_shrink_0()
                                          .flex()
                                          .justify_end()
                                          .text_size(c.text_size(13.5f))
                                          .text_color(c.muted_text)
                                          .child(ui::text(std::to_string(n + 1))));
          });
  return accessible_control(std::move(item), root, cx, c, {id, std::string(row.label), 600}, click);
}

ui::AnyElement mode_menu(Root& root, const Theme& theme, const ViewColors& c,
                         ui::Context<Root>& cx) {
  const b::PermissionMode current = root.model.active_permission_mode();
  std::vector<ui::AnyElement> rows;
  const auto modes = menu_permission_modes();
  for (std::size_t n = 0; n < modes.size(); ++n)
    rows.push_back(mode_row(root, modes[n], n, modes[n].mode == current, theme, c, cx));
  auto outside = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    r.view.pickers.mode_menu_open = false;
    cx.notify();
  };
  auto digit = [](Root& r, const ui::KeyDownEvent& e, ui::Window& w, ui::Context<Root>& cx) {
    // A digit pressed with a modifier is left alone, so shortcuts such as Ctrl+1 do not change the
    // mode.
    if (e.keystroke.modifiers.any()) return;
    const auto row = mode_digit_row(e.keystroke.key);
    if (!row) return;
    // Stopped after the key has been matched to a row, so keys that choose nothing travel on to
    // other listeners.
    cx.app().stop_propagation();
    // The index is used without a bounds check: the menu must have at least as many rows as
    // `mode_digit_row` accepts digits, which is five. Change the two together.
    choose_mode(r, menu_permission_modes()[*row].mode, w, cx);
  };
  // The digit handler hears keys while the keyboard is in the popover, which is why the frame is
  // wrapped with the menu's own focus handle. The pill asks for that focus when it opens the menu.
  return ui::deferred(holding_keyboard(popover_frame("mode-menu", theme)
                                           .right(ui::px(0))
                                           .w(ui::px(384))
                                           .gap(ui::px(1))
                                           .on_mouse_down_out(cx.listener(outside))
                                           .on_key_down(cx.listener(digit))
                                           .child(popover_heading("Permissions · this session", c))
                                           .children(std::move(rows)),
                                       root, root.view.pickers.mode_menu_focus));
}

}  // namespace

// Turns a key's name into a row index counted from zero. One leading "+" is ignored, so "3" and
// "+3" both give 2, while "0", "6", "12" and a bare "+" give nothing.
std::optional<std::size_t> mode_digit_row(std::string_view key) {
  if (key.starts_with('+')) key.remove_prefix(1);
  // The size is tested first, so `key[0]` is not read from an empty key, such as the one left when
  // "+" stood alone.
  if (key.size() != 1 || key[0] < '1' || key[0] > '5') return std::nullopt;
  return static_cast<std::size_t>(key[0] - '1');
}

ui::AnyElement render_mode_pill(Root& root, ui::Window& window, ui::Context<Root>& cx,
                                const ViewColors& c) {
  const Theme theme = view_theme(window, cx);
  const b::PermissionMode mode = root.model.active_permission_mode();
  const bool open = root.view.pickers.mode_menu_open;
  auto toggle = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    PickersState& p = r.view.pickers;
    p.mode_menu_open = !p.mode_menu_open;
    // Focus is requested on opening and not on closing, or the request would aim at a menu that is
    // no longer drawn.
    if (p.mode_menu_open) p.focus_request = PickerFocus::ModeMenu;
    cx.notify();
  };
  // The pill shows just the mode's short label. The accessible name adds what that label is about.
  const std::string label = fmt::format("Permission mode: {}", permission_mode_label(mode));
  return ui::div()
      .relative()
      .flex()
      .items_center()
      .child(accessible_control(toolbar_pill("mode-pill", open, c)
                                    .when(mode == b::PermissionMode::BypassPermissions,
                                          [&](ui::Div d) {
                                            // The mode that bypasses permissions is drawn in the
                                            // danger colour even while the menu is closed, with a
                                            // matching hover.
                                            return std::move(d).text_color(c.danger).hover(
                                                [soft = c.danger_soft](auto s) {
                                                  return std::move(s).bg(soft);
                                                });
                                          })
                                    .child(ui::text(std::string(permission_mode_label(mode)))),
                                root, cx, c, {"mode-pill", label, 600}, toggle))
      .when(open, [&](ui::Div d) { return std::move(d).child(mode_menu(root, theme, c, cx)); });
}

// Steps to the next mode without opening the menu. The new mode is worked out from the model
// before the command runs, and the notice names that same value instead of reading the model
// again.
void cycle_permission_mode(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  const b::PermissionMode next = next_permission_mode(root.model.active_permission_mode());
  const json::Value result = dispatch_command(
      root, command::SetPermissionMode{static_cast<std::uint8_t>(next)}, window, cx);
  // A refused change says why instead of naming a mode the session did not get.
  if (auto error = result_error(result))
    show_notice(root, std::move(*error), cx);
  else
    show_notice(root, fmt::format("Permission mode: {}", permission_mode_label(next)), cx);
  // Reached after a refusal as well as a success, so the view is brought in line with the model in
  // both cases.
  refresh_state(root);
}

}  // namespace app
