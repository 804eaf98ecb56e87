/*
 * Builds a session row's menu afresh from the model at each render and runs the item chosen. Which
 * menu is open is one session id in `root.sessions.row_menu`: the row's button sets or clears it,
 * and the row whose id matches draws the menu and its backdrop. Choosing an item clears that id
 * first, then runs the item's action, which is either a root command or a step that opens a field
 * or the delete question.
 */
#include "app/src/views/sidebar/row_menu.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/views/sidebar/rename_field.h"
#include "app/src/views/sidebar/sidebar_menus.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <functional>

namespace app {

namespace {

// What an item does besides closing the menu: run a command, or call one of the root's own
// steps (the rename and group-name fields, the delete confirmation).
using ItemAction = std::function<void(Root&, ui::Window&, ui::Context<Root>&)>;

// `key` is the part of the element id that tells the items of one menu apart; the session id is
// appended when the item is drawn.
struct Item {
  std::string key;
  std::string label;
  ItemAction action;
  bool danger = false;
  bool separated = false;  // a line above it
};

// A refused command (a session gone meanwhile, no engine) changes nothing and shows nothing.
ItemAction run(RootCommand command) {
  // The command is held by value, so the action stays valid after the menu items it came from are
  // gone.
  return [command = std::move(command)](Root& r, ui::Window& window, ui::Context<Root>& cx) {
    run_root_command(r, command, window, cx);
  };
}

// Gives the first group listing the session, or null when it is in none. The pointer leads into
// `model.groups` and holds only while that list is unchanged.
const Group* group_of(const AppModel& model, const std::string& id) {
  auto it = std::ranges::find_if(model.groups, [&](const Group& g) {
    return std::ranges::find(g.session_ids, id) != g.session_ids.end();
  });
  return it == model.groups.end() ? nullptr : &*it;
}

std::vector<Item> menu_items(const AppModel& model, const std::string& id) {
  const bool pinned = std::ranges::find(model.pinned, id) != model.pinned.end();
  const Group* current = group_of(model, id);
  std::vector<Item> items;
  items.push_back({"rename", "Rename", [id](Root& r, ui::Window& window, ui::Context<Root>& cx) {
                     open_rename_field(r, id, window, cx);
                   }});
  // The command carries the wanted state rather than a toggle: for a pinned session the item reads
  // "Unpin" and sends false.
  items.push_back({"pin", pinned ? "Unpin" : "Pin", run(command::SetPinned{id, !pinned})});
  // Only beside another active session, and not the one the split already shows.
  if (model.active_session_id && model.active_session_id != id && model.split.session_id != id)
    items.push_back({"split", "Open in split view", run(command::OpenSplit{id})});
  // Remembers where the group items begin, as the split item above may or may not be there. With
  // no split item and two groups, the session being in the first, the list runs rename 0, pin 1,
  // move 2, ungroup 3, new group 4, delete 5, and the line goes above index 2.
  const std::size_t groups_start = items.size();
  // Comparing addresses works because `current` points into this same list; the session's own
  // group is left out, having its "Remove from" item instead.
  for (const Group& group : model.groups)
    if (&group != current)
      items.push_back({"move-" + group.name, "Move to " + group.name,
                       run(command::SetSessionGroup{id, group.name})});
  if (current != nullptr)
    items.push_back(
        {"ungroup", "Remove from " + current->name, run(command::SetSessionGroup{id, ""})});
  items.push_back(
      {"new-group", "New group…", [id](Root& r, ui::Window& window, ui::Context<Root>& cx) {
         open_group_name_field(r, id, window, cx);
       }});
  // The index is valid even with no groups, since "New group…" has just been added and then takes
  // the line itself.
  items[groups_start].separated = true;
  // Choosing this deletes nothing yet: it puts the question in the row. The two flags are `danger`
  // and `separated`.
  items.push_back(
      {"delete", "Delete",
       [id](Root& r, ui::Window& window, ui::Context<Root>&) { ask_delete(r, id, window); }, true,
       true});
  return items;
}

}  // namespace

ui::AnyElement render_row_menu_button(Root& root, const SessionEntry& session, const ViewColors& c,
                                      ui::Context<Root>& cx) {
  auto flip = [id = session.id](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    cx.stop_propagation();
    // A single id is kept, so pressing another row's button closes the menu open elsewhere and
    // opens this one in one step.
    if (r.sessions.row_menu == id) {
      r.sessions.row_menu.reset();
    } else {
      r.sessions.row_menu = id;
    }
    cx.notify();
  };
  return accessible_control(icon_button("menu-" + session.id, {.size = 24,
                                                               .radius = 6,
                                                               .hover = c.sidebar.tint,
                                                               .icon = Icon::Ellipsis,
                                                               .tint = c.sidebar.text_muted}),
                            root, cx, c, {"menu-" + session.id, "Session actions", 200}, flip);
}

std::vector<ui::AnyElement> render_row_menu(Root& root, const SessionEntry& session,
                                            const ViewColors& c, ui::Context<Root>& cx) {
  std::vector<ui::AnyElement> out;
  // Rows whose menu is closed get an empty list and add no children.
  if (root.sessions.row_menu != session.id) return out;
  // Occluding, so a press on an item does not also reach the backdrop under it.
  ui::Div menu = menu_frame("row-menu", c, root, root.sessions.row_menu_focus)
                     .absolute()
                     .top(ui::px(34))
                     .right(ui::px(0))
                     .w(ui::px(220))
                     .occlude();
  for (Item& item : menu_items(root.model, session.id)) {
    // For example, the item for a group "Work" in the row of session "s1" gets "move-Work-s1".
    const std::string element_id = item.key + "-" + session.id;
    auto choose = [action = std::move(item.action)](Root& r, const auto&, ui::Window& window,
                                                    ui::Context<Root>& cx) {
      cx.stop_propagation();
      // The menu is closed before the action runs, so the action starts from a state with no menu
      // open.
      r.sessions.row_menu.reset();
      action(r, window, cx);
      // Needed even though commands may redraw on their own: the menu has closed, and `ask_delete`
      // requests no redraw.
      cx.notify();
    };
    if (item.separated)
      std::move(menu).child(
          ui::div().h(ui::px(1)).my(ui::px(4)).mx(ui::px(9)).bg(c.sidebar.border));
    std::move(menu).child(accessible_control(
        menu_row({element_id, std::nullopt, item.label}, c)
            .flex_none()
            .when(item.danger, [&](ui::Div d) { return std::move(d).text_color(c.danger); }),
        root, cx, c, {element_id, item.label, 200}, std::move(choose)));
  }
  // A press outside the menu lands on the backdrop, which clears the open id.
  out.push_back(ui::deferred(menu_backdrop(
      "row-menu-backdrop", [](Root& r) { r.sessions.row_menu.reset(); }, cx)));
  // The higher priority keeps the menu above its backdrop; otherwise the backdrop could take the
  // presses meant for the items.
  out.push_back(ui::deferred(std::move(menu)).priority(1));
  return out;
}

}  // namespace app
