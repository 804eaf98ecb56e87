#pragma once
// The sidebar's two menus: More (the less used overlays), opened beside the sidebar from its
// More row, and the user menu above the user row (settings, two switches, the theme). Each lies
// over a transparent backdrop that closes it on a press anywhere outside.
#include "app/src/views/window_colors.h"
#include "ui/src/div.h"

#include <vector>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;

// The More row with, while it is open, its menu.
ui::AnyElement render_more_row(Root& root, const WindowColors& colors, ui::Context<Root>& cx);
// The user menu and its backdrop, children of the sidebar's bottom area.
std::vector<ui::AnyElement> render_account_menu(Root& root, const WindowColors& colors,
                                                ui::Context<Root>& cx);

}  // namespace app
