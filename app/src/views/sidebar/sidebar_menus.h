#pragma once
// The sidebar's two menus: More (the less used overlays), opened beside the sidebar from its
// More row, and the user menu above the user row (settings, two switches, the theme). Each lies
// over a transparent backdrop that closes it on a press anywhere outside.
#include "app/src/views/view_colors.h"
#include "icons/src/embedded_assets.h"
#include "ui/src/div.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

struct MenuRow {
  std::string_view id;
  std::optional<Icon> icon;
  std::string_view label;
};

// The rounded, bordered column a menu's rows sit in; the caller places it (it is absolute).
// While it is drawn it holds the keyboard: Tab goes round its rows.
ui::Div menu_frame(std::string id, const ViewColors& colors, Root& root,
                   const ui::FocusHandle& focus);
// One row of a menu: its icon, if any, and its label; the caller adds the click.
ui::Div menu_row(const MenuRow& row, const ViewColors& colors);
// Transparent, far larger than the window, under a menu: a press on it runs `close_menu`.
ui::AnyElement menu_backdrop(std::string id, std::function<void(Root&)> close_menu,
                             ui::Context<Root>& cx);

// The More row with, while it is open, its menu.
ui::AnyElement render_more_row(Root& root, const ViewColors& colors, ui::Context<Root>& cx);
// The user menu and its backdrop, children of the sidebar's bottom area.
std::vector<ui::AnyElement> render_account_menu(Root& root, const ViewColors& colors,
                                                ui::Context<Root>& cx);

}  // namespace app
