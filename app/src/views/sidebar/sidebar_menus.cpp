/*
 * Builds the elements of the More row with its menu and of the user menu, anew at each draw, from
 * the open flags in root.view and the settings in the model. Both menus are put together the same
 * way: menu_row draws a row, accessible_control gives it its press, menu_frame holds the rows, and
 * a backdrop lies beneath. A press changes nothing in the elements themselves; it clears a flag or
 * runs a root command, and the next draw shows the result. Handlers receive Root when they run, so
 * they capture only plain values such as a mode, a command or a member pointer.
 */
#include "app/src/views/sidebar/sidebar_menus.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/key_labels.h"
#include "app/src/settings/app_settings.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/settings/settings_commands.h"
#include "app/src/views/sidebar/sidebar.h"
#include "ui/src/ui.h"

#include <array>
#include <optional>

namespace app {

namespace {

// The menu drawn above the rest of the window, its `corner` at `offset` from where this
// element lies.
ui::AnyElement placed(ui::Corner corner, ui::Point offset, ui::Div menu) {
  // The outer div has no size of its own and only marks the point that `offset` counts from.
  // Priority 1 puts the menu above the backdrops, which are deferred without a priority; level
  // with them, a backdrop could cover the rows.
  return ui::div().absolute().top(ui::px(0)).left(ui::px(0)).child(
      ui::deferred(ui::anchored().anchor(corner).offset(offset).child(std::move(menu)))
          .priority(1));
}

// Only a picture of the state: it has no press of its own, the row around it takes the press. `on`
// is what to show, which for notifications can differ from the stored setting.
ui::AnyElement switch_pill(std::string id, bool on, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .px(ui::px(7))
      .py(ui::px(1))
      .rounded(ui::px(6))
      .text_size(c.text_size(11.5f))
      .text_color(on ? ui::white() : c.sidebar.text_muted)
      .bg(on ? c.accent : c.sidebar.tint)
      .child(ui::text(on ? "On" : "Off"));
}

// `current` is the stored mode and not the appearance it leads to, so System stays marked whether
// the window is light or dark. The three buttons share the width equally.
ui::AnyElement theme_toggle(Root& root, ThemeMode current, const ViewColors& c,
                            ui::Context<Root>& cx) {
  constexpr std::array<std::pair<ThemeMode, std::string_view>, 3> options = {
      std::pair{ThemeMode::System, "System"}, std::pair{ThemeMode::Light, "Light"},
      std::pair{ThemeMode::Dark, "Dark"}};
  std::vector<ui::AnyElement> buttons;
  for (const auto& [mode, label] : options) {
    // `mode` is captured by value because the handler runs long after the loop has ended. The
    // handler leaves account_menu_open alone, so the menu stays up and shows the new choice.
    auto choose = [mode](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
      run_root_command(r, command::SetSetting{&AppSettings::theme, mode}, window, cx);
    };
    const std::string id = "theme-" + std::string(theme_mode_word(mode));
    const bool chosen = mode == current;
    ui::Div button =
        ui::div()
            .id(id)
            .flex_1()
            .flex()
            .justify_center()
            .py(ui::px(4))
            .rounded(ui::px(6))
            .text_size(c.text_size(12.5f))
            .when(chosen, [&](ui::Div d) { return std::move(d).bg(c.sidebar.selected); })
            .child(ui::text(std::string(label)));
    // The theme in force is shown chosen; only the others are pressed.
    buttons.push_back(chosen ? std::move(button)
                             : accessible_control(std::move(button).cursor_pointer(), root, cx, c,
                                                  {id, std::string(label), 300}, choose));
  }
  return ui::div().flex_shrink_0().px(ui::px(5)).py(ui::px(4)).child(
      ui::div().id("theme-toggle").flex().gap(ui::px(2)).children(std::move(buttons)));
}

// Transparent, far larger than the window, under the menu: a press on it closes the menu.
ui::AnyElement backdrop(std::string id, bool RootViewState::*open, ui::Context<Root>& cx) {
  // The member pointer says which flag to clear, so one function serves both menus:
  // &RootViewState::more_menu_open for More, &RootViewState::account_menu_open for the user menu.
  return menu_backdrop(
      std::move(id), [open](Root& r) { r.view.*open = false; }, cx);
}

}  // namespace

// Each menu passes a focus handle of its own, more_menu_focus or account_menu_focus. The width is
// left to the caller: 220 for More, a width worked out from the column for the user menu.
ui::Div menu_frame(std::string id, const ViewColors& c, Root& root, const ui::FocusHandle& focus) {
  // A press on a row must not also reach the backdrop under the menu, which would close the
  // menu before the row's click lands.
  return holding_keyboard(sidebar_menu_frame(std::move(id), c).flex_shrink_0().occlude(), root,
                          focus);
}

// MenuRow holds only views, so the id and the label are copied into strings here. That lets
// callers pass a temporary row made from literals.
ui::Div menu_row(const MenuRow& row, const ViewColors& c) {
  std::optional<ui::AnyElement> row_icon;
  if (row.icon) row_icon = icon(*row.icon, 16, c.sidebar.text_muted);
  return sidebar_item_row(std::string(row.id), std::move(row_icon), std::string(row.label), c);
}

ui::AnyElement menu_backdrop(std::string id, std::function<void(Root&)> close_menu,
                             ui::Context<Root>& cx) {
  // Closes on the mouse going down, not on a finished click. The notify is needed because clearing
  // a flag does not by itself redraw the window.
  auto close = [close_menu = std::move(close_menu)](Root& r, const auto&, ui::Window&,
                                                    ui::Context<Root>& cx) {
    close_menu(r);
    cx.notify();
  };
  // The square runs from 4000 left of and above the corner of the element it is placed in to 4000
  // right of and below it, so that reach has to cover the window from wherever the sidebar lies.
  // Occluding keeps the closing press from also reaching what is underneath.
  return ui::div()
      .id(std::move(id))
      .absolute()
      .top(ui::px(-4000))
      .left(ui::px(-4000))
      .w(ui::px(8000))
      .h(ui::px(8000))
      .occlude()
      .on_mouse_down(ui::MouseButton::Left, cx.listener(close));
}

ui::AnyElement render_more_row(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  // The flag is read at the press, not captured at the draw, so the handler turns over whatever
  // state holds at that moment.
  auto flip = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    r.view.more_menu_open = !r.view.more_menu_open;
    cx.notify();
  };
  const bool open = root.view.more_menu_open;
  ui::Div row =
      accessible_control(
          sidebar_nav_row("more-row", "More", icon(Icon::Ellipsis, 16, c.sidebar.text_muted), c),
          root, cx, c,
          {"more-row", "More: MCP servers, providers, remote control, shortcuts, updates", 107},
          flip)
          .when(open, [&](ui::Div d) { return std::move(d).bg(c.sidebar.hover); });
  // While the menu is closed neither it nor its backdrop exists, so nothing covers the window or
  // holds the keyboard.
  if (!open) return row;

  struct Item {
    MenuRow row;
    RootCommand command;
  };
  // The order here is the order on screen. The id serves both the drawn row and its control, and
  // "more-shortcuts" is also compared in the loop below to place the dividing line, so a change to
  // that id must be made in both places.
  const Item items[] = {
      {{"more-mcp", Icon::Server, "MCP servers"}, command::OpenMcp{}},
      {{"providers-row", Icon::KeyRound, "Providers"}, command::OpenProviders{}},
      {{"remote-row", Icon::Activity, "Remote control"}, command::OpenRemote{}},
      {{"more-shortcuts", Icon::Keyboard, "Keyboard shortcuts"}, command::OpenShortcuts{}},
      {{"more-updates", Icon::Info, "Check for updates"}, command::OpenUpdates{}},
  };
  ui::Div menu = menu_frame("more-menu", c, root, root.view.more_menu_focus).w(ui::px(220));
  for (const Item& item : items) {
    if (item.row.id == "more-shortcuts")
      std::move(menu).child(
          ui::div().h(ui::px(1)).flex_shrink_0().my(ui::px(4)).mx(ui::px(9)).bg(c.sidebar.border));
    // The command is copied into the handler, since `items` is gone once this function returns.
    auto choose = [command = item.command](Root& r, const auto&, ui::Window& window,
                                           ui::Context<Root>& cx) {
      // Cleared before the command runs, so the command already finds the menu closed.
      r.view.more_menu_open = false;
      run_root_command(r, command, window, cx);
    };
    std::move(menu).child(
        accessible_control(menu_row(item.row, c), root, cx, c,
                           {std::string(item.row.id), std::string(item.row.label), 107}, choose));
  }
  // The relative wrapper is what the backdrop and the menu are placed against: the menu's top left
  // corner lies 278 to the right of the wrapper's left edge, level with its top.
  return ui::div()
      .relative()
      .child(std::move(row))
      .child(ui::deferred(backdrop("more-menu-backdrop", &RootViewState::more_menu_open, cx)))
      .child(placed(ui::Corner::TopLeft, ui::Point{ui::px(278), ui::px(0)}, std::move(menu)));
}

// Does not look at account_menu_open, so it is to be called only while the menu is open.
std::vector<ui::AnyElement> render_account_menu(Root& root, const ViewColors& c,
                                                ui::Context<Root>& cx) {
  // Settings is the one row that closes the menu; the switches and the theme buttons leave it
  // open.
  auto open_settings = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    r.view.account_menu_open = false;
    run_root_command(r, command::OpenSettings{}, window, cx);
  };
  // Writes the opposite of what was drawn: a switch shown on (`shown` true) stores false.
  auto toggle = [](bool AppSettings::*setting, bool shown) {
    return [setting, shown](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
      run_root_command(r, command::SetSetting{setting, !shown}, window, cx);
    };
  };
  // Where the desktop cannot show notifications the switch is drawn off, and a press says why.
  auto notifications_press = [toggle](bool shown) {
    // The block is checked at the press. While it stands the notice is shown and the stored
    // setting is left untouched.
    return [toggle, shown](Root& r, const auto& e, ui::Window& window, ui::Context<Root>& cx) {
      if (r.notifications_off)
        return show_error_notice(r, notifications_off_text(*r.notifications_off), cx,
                                 kFailureNoticeTime);
      toggle(&AppSettings::notifications, shown)(r, e, window, cx);
    };
  };
  const AppSettings& settings = root.model.settings;
  // With the setting on and notifications blocked this is false, so the pill reads Off while the
  // setting stays on; once the block is gone the pill reads On again.
  const bool notifications = settings.notifications && !root.notifications_off;
  const bool keep_awake = settings.keep_awake;
  // The column's width less 8 on each side. With no stored width it is 284 - 16 = 268.
  const float width = root.model.layout.sidebar.value_or(kSidebarWidth) - 2 * 8;
  ui::Div menu =
      menu_frame("account-menu", c, root, root.view.account_menu_focus)
          .w(ui::px(width))
          .child(accessible_control(
              menu_row({"settings-row", Icon::SlidersHorizontal, "Settings"}, c)
                  .when_some(keystroke_for_command("open_settings"),
                             [&](ui::Div d, std::string keys) {
                               // Added only when a keystroke is bound to open_settings; otherwise
                               // the row has just its icon and label.
                               return std::move(d).child(ui::div()
                                                             .id("settings-row-keys")
                                                             .text_size(c.text_size(12))
                                                             .text_color(c.faint_text)
                                                             .child(ui::text(std::move(keys))));
                             }),
              root, cx, c, {"settings-row", "Settings", 300}, open_settings))
          .child(
              accessible_control(menu_row({"notifications-row", std::nullopt, "Notifications"}, c)
                                     .child(switch_pill("notifications-switch", notifications, c)),
                                 root, cx, c, {"notifications-row", "Notifications", 300},
                                 notifications_press(notifications)))
          .child(accessible_control(
              menu_row({"keep-awake-row", std::nullopt, "Keep awake while working"}, c)
                  .child(switch_pill("keep-awake-switch", keep_awake, c)),
              root, cx, c, {"keep-awake-row", "Keep awake while working", 300},
              toggle(&AppSettings::keep_awake, keep_awake)))
          .child(theme_toggle(root, settings.theme, c, cx));
  std::vector<ui::AnyElement> out;
  out.push_back(
      ui::deferred(backdrop("account-menu-backdrop", &RootViewState::account_menu_open, cx)));
  // Its bottom 52 above the bottom of the area, whose padding is 8 at the sides and 5 below.
  out.push_back(ui::div().absolute().bottom(ui::px(0)).left(ui::px(0)).child(
      placed(ui::Corner::BottomLeft, ui::Point{ui::px(8), ui::px(-52)}, std::move(menu))));
  return out;
}

}  // namespace app
