#pragma once
// A session row's menu: rename, pin, the split view, the groups, a new group and delete. It is
// opened by the row's "menu-{id}" button and lies under the row over a backdrop that closes it.
#include "app/src/views/view_colors.h"
#include "ui/src/div.h"

#include <vector>

namespace ui {
template <class T>
class Context;
}  // namespace ui

namespace app {

struct Root;
struct SessionEntry;

// The row's ellipsis button, which opens and closes its menu.
ui::AnyElement render_row_menu_button(Root& root, const SessionEntry& session,
                                      const ViewColors& colors, ui::Context<Root>& cx);
// The menu and its backdrop, to be children of the row's box, while this row's menu is open.
std::vector<ui::AnyElement> render_row_menu(Root& root, const SessionEntry& session,
                                            const ViewColors& colors, ui::Context<Root>& cx);

}  // namespace app
