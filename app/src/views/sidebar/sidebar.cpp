/*
 * Builds the sidebar column: a header bar, the navigation rows, the session list, the user row and
 * a handle to resize it. Rows that open something run a root command, while hiding the sidebar and
 * opening the account menu flip flags in root.view and notify. Each control is registered with an
 * id and a group number; the ids are also what the code compares the keyboard focus with, and the
 * order in which controls are built matters as well as the numbers. The nav row and the initials
 * are also offered to other views.
 */
#include "app/src/views/sidebar/sidebar.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/model/text.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/elements.h"
#include "app/src/views/folder/open_folder.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/sidebar/session_list.h"
#include "app/src/views/sidebar/sidebar_menus.h"
#include "app/src/views/sidebar/sidebar_search.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

#include <algorithm>
#include <functional>

namespace app {

namespace {

struct NavRow {
  // Used as the element's id and as the name the keyboard focus is known by, so "new-session" here
  // must match the text new_worktree_button compares with.
  std::string_view id;
  Icon icon;
  std::string_view label;
  // What assistive tools read; it can say more than the visible label, as "Search history" does
  // for "History".
  std::string_view accessible_label;
  std::function<RootCommand()> command;  // none for rows that flip a flag of their own
  std::uint32_t group = 0;               // its place in the keyboard order
};

// Its two buttons have the groups 100 and 102, which leaves 101 for the New session row between
// them.
ui::AnyElement header(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  auto collapse = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    // Only hides the sidebar; its width is held in the model's layout and is not touched.
    r.view.sidebar_shown = false;
    cx.notify();
  };
  auto open_folder = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    run_root_command(r, command::OpenProject{}, window, cx);
  };
  return ui::div()
      .flex()
      .items_center()
      .gap(ui::px(6))
      .h(ui::px(44))
      .px(ui::px(10))
      .child(accessible_control(icon_button("collapse-sidebar", {.hover = c.sidebar.hover,
                                                                 .icon = Icon::PanelLeft,
                                                                 .tint = c.sidebar.text_muted}),
                                root, cx, c, {"collapse-sidebar", "Hide sidebar", 100}, collapse))
      .child(accessible_region(ui::div().id("brand").child(icon(Icon::BrandMark, 22, c.accent)),
                               root, {"brand", "Quelvarine", 0, "img"}))
      .child(ui::div().flex_1())
      .child(accessible_control(icon_button("open-folder", {.hover = c.sidebar.hover,
                                                            .icon = Icon::FolderPlus,
                                                            .tint = c.sidebar.text_muted}),
                                root, cx, c, {"open-folder", "Open folder", 102}, open_folder));
}

// The corner button of the New session row, shown while the pointer is over the row: a new
// session in a git worktree of its own, and never also the plain one under it.
ui::AnyElement new_worktree_button(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  auto click = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    cx.stop_propagation();
    // True asks for the session in its own worktree; the row beneath passes false.
    run_root_command(r, command::NewSession{true}, window, cx);
  };
  // Shown while the pointer is over its row, or while the keyboard is on the row or on it, so
  // that Tab from the row lands on a button that shows.
  const std::optional<std::string> keyboard = keyboard_focus(root);
  const bool focused = keyboard == "new-session" || keyboard == "new-worktree-session";
  // Hidden by opacity, not left out, so it is still a control that Tab can reach from the row. It
  // shares group 101 with that row, and the hover name must match the group render_sidebar gives
  // it. At 22 pixels in a row of 32 it has 10 to spare, so 5 from the top centres it.
  return accessible_control(
      icon_button("new-worktree-session", {.size = 22,
                                           .radius = 6,
                                           .hover = c.sidebar.tint,
                                           .icon = Icon::GitBranch,
                                           .icon_size = 14,
                                           .tint = c.sidebar.text_muted})
          .absolute()
          .top(ui::px(5))
          .right(ui::px(5))
          .opacity(focused ? 1 : 0)
          .group_hover("new-session-row", [](auto s) { return s.opacity(1); }),
      root, cx, c, {"new-worktree-session", "New session in its own git worktree", 101}, click);
}

ui::AnyElement user_row(Root& root, const ViewColors& c, ui::Context<Root>& cx) {
  auto flip = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
    // The same click opens and closes the menu.
    r.view.account_menu_open = !r.view.account_menu_open;
    cx.notify();
  };
  // Read once, so the row's highlight and the menu below it agree within a frame.
  const bool open = root.view.account_menu_open;
  ui::Div row = ui::div()
                    .id("user-row")
                    .flex()
                    .items_center()
                    .gap(ui::px(10))
                    .h(ui::px(36))
                    .px(ui::px(10))
                    .rounded(ui::px(8))
                    .cursor_pointer()
                    .hover([&](auto s) { return s.bg(c.sidebar.hover); })
                    .when(open, [&](ui::Div d) { return std::move(d).bg(c.sidebar.hover); })
                    .child(ui::div()
                               .w(ui::px(20))
                               .h(ui::px(20))
                               .flex_shrink_0()
                               .rounded(ui::px(5))
                               .bg(c.accent)
                               .flex()
                               .items_center()
                               .justify_center()
                               .text_color(ui::white())
                               .text_size(c.text_size(10))
                               .font_weight(ui::FontWeight::Semibold)
                               .child(ui::text(user_initials(root.view.user_label))))
                    .child(ui::div()
                               .flex_1()
                               .min_w_0()
                               .truncate()
                               .text_size(c.text_size(14))
                               .child(ui::text(root.view.user_label)))
                    .child(icon(Icon::ChevronDown, 14, c.sidebar.text_muted));
  // Positioned, so that the menu can be placed against the user row. A closed menu adds an empty
  // list of children, which leaves the box as it is.
  return ui::div()
      .relative()
      .border_t_1()
      .border_color(c.sidebar.border)
      .px(ui::px(8))
      .py(ui::px(5))
      .child(accessible_control(std::move(row), root, cx, c,
                                {"user-row", root.view.user_label + ", account and theme", 300},
                                flip))
      .children(open ? render_account_menu(root, c, cx) : std::vector<ui::AnyElement>{});
}

}  // namespace

// Takes the first grapheme of the first two words: "guest user two" gives "GU", "guest" gives "G",
// and a name without words gives "U".
std::string user_initials(std::string_view name) {
  // Broken UTF-8 is replaced first, so the walk over words and graphemes gets valid text. The
  // words are views into this string, so it has to stay alive through the loop.
  const std::string text = platform::utf8_lossy(name);
  std::string out;
  int words = 0;
  platform::for_each_word(text, [&](std::string_view word) {
    out += upper_first(first_grapheme(word));
    // The result says whether to go on: true after the first word, false after the second, when
    // the count reaches 2.
    return ++words < 2;
  });
  return out.empty() ? "U" : out;
}

// Only the look of a row: the caller adds the click and the accessible name, and can style it
// further because a Div is returned.
ui::Div sidebar_nav_row(std::string id, std::string_view label, ui::AnyElement row_icon,
                        const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .gap(ui::px(10))
      .h(ui::px(32))
      .px(ui::px(10))
      .rounded(ui::px(8))
      .cursor_pointer()
      .hover([&](auto s) { return s.bg(c.sidebar.hover); })
      .child(std::move(row_icon))
      .child(ui::div()
                 .text_size(c.text_size(14))
                 .text_color(c.text)
                 .whitespace_nowrap()
                 .child(ui::text(std::string(label))));
}

ui::AnyElement render_sidebar(Root& root, ui::Window& window, ui::Context<Root>& cx,
                              const ViewColors& c) {
  // The last number of each entry is its keyboard group. They leave out 102, the Open folder
  // button's, and the session list and the user row follow with 200 and 300.
  const NavRow rows[] = {
      {"new-session", Icon::Plus, "New session", "New session",
       [] { return RootCommand(command::NewSession{false}); }, 101},
      {"history", Icon::History, "History", "Search history",
       [] { return RootCommand(command::OpenHistory{}); }, 104},
      {"plugins-row", Icon::Plug, "Plugins", "Plugins and skills",
       [] { return RootCommand(command::OpenPlugins{}); }, 105},
      {"schedules", Icon::Clock, "Scheduled", "Scheduled tasks",
       [] { return RootCommand(command::OpenSchedules{}); }, 106},
  };
  // The header registers its controls first: the folder field below the Search row follows the
  // Open folder button in the keyboard order.
  ui::AnyElement head = header(root, c, cx);
  // Collects the rows from top to bottom: search, the folder field while there is one, the four
  // commands, then the More row.
  std::vector<ui::AnyElement> nav;
  nav.push_back(render_search_row(root, c, cx));
  if (auto folder = render_folder_field(root, c, cx)) nav.push_back(std::move(*folder));
  for (const NavRow& row : rows) {
    // Copies the command, since rows is a local array that is gone when the click comes. The
    // command itself is made anew at each click.
    auto click = [command = row.command](Root& r, const auto&, ui::Window& window,
                                         ui::Context<Root>& cx) {
      run_root_command(r, command(), window, cx);
    };
    // Only this row gets the selected background and the worktree button. It counts as selected
    // while no session is active.
    const bool new_session = row.id == "new-session";
    nav.push_back(accessible_control(
                      sidebar_nav_row(std::string(row.id), row.label,
                                      icon(row.icon, 16, c.sidebar.text_muted), c),
                      root, cx, c,
                      {std::string(row.id), std::string(row.accessible_label), row.group}, click)
                      .when(new_session && !root.model.active_session_id,
                            [&](ui::Div d) { return std::move(d).bg(c.sidebar.selected); })
                      .when(new_session, [&](ui::Div d) {
                        // The row must be positioned, since the worktree button is placed
                        // absolutely against its corner, and it must be a named group, since the
                        // button watches that name for the pointer.
                        return std::move(d)
                            .relative()
                            .group("new-session-row")
                            .child(new_worktree_button(root, c, cx));
                      }));
  }
  nav.push_back(render_more_row(root, c, cx));
  // The width from the layout if one is set, else the default.
  const float width = root.model.layout.sidebar.value_or(kSidebarWidth);
  // The column does not shrink, so a narrow window takes the space from its neighbours, and it is
  // positioned so that the resize handle can be placed against it. Only the session list grows;
  // the rows above and below keep their height.
  return ui::div()
      .id("sidebar")
      .relative()
      .flex()
      .flex_col()
      .flex_shrink_0()
      .w(ui::px(width))
      .h_full()
      .bg(c.sidebar.background)
      .border_r_1()
      .border_color(c.sidebar.border)
      .child(std::move(head))
      .child(ui::div().flex().flex_col().px(ui::px(8)).pt(ui::px(5)).gap(ui::px(2)).children(
          std::move(nav)))
      .child(render_session_list(root, window, cx, c))
      .child(user_row(root, c, cx))
      .child(pane_resize_handle(root, "sidebar", c, cx));
}

}  // namespace app
