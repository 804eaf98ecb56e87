#include "app/src/views/sidebar/sidebar.h"

#include "app/src/core/root.h"
#include "app/src/core/root_command.h"
#include "app/src/views/controls.h"
#include "app/src/views/sidebar/session_list.h"
#include "ui/src/ui.h"

#include <functional>

namespace app {

namespace {

struct NavRow {
  std::string_view id;
  std::string_view glyph;
  std::string_view label;
  std::function<RootCommand()> command;  // none for rows that flip a flag of their own
};

// The initials of the avatar: the first letters of the first two words, else "U".
std::string initials(std::string_view name) {
  std::string out;
  bool at_word_start = true;
  for (char ch : name) {
    const bool space = ch == ' ' || ch == '\t' || ch == '\n';
    if (!space && at_word_start && out.size() < 2)
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    at_word_start = space;
  }
  return out.empty() ? "U" : out;
}

ui::AnyElement icon_glyph(std::string_view glyph, const WindowColors& c) {
  return ui::div()
      .w(ui::px(16))
      .h(ui::px(16))
      .flex()
      .items_center()
      .justify_center()
      .text_color(c.text_muted)
      .child(ui::text(std::string(glyph)));
}

ui::AnyElement nav_row(const NavRow& row, bool active, const WindowColors& c,
                       ui::Context<Root>& cx) {
  auto click = [command = row.command](Root& r, const auto&, ui::Window& window,
                                       ui::Context<Root>& cx) {
    if (command) run_root_command(r, command(), window, cx);
  };
  ui::Div div = ui::div()
                    .id(std::string(row.id))
                    .flex()
                    .items_center()
                    .gap(ui::px(10))
                    .h(ui::px(32))
                    .px(ui::px(10))
                    .rounded(ui::px(8))
                    .cursor_pointer()
                    .hover([&](auto s) { return s.bg(c.hover); })
                    .on_click(cx.listener(click))
                    .child(icon_glyph(row.glyph, c))
                    .child(ui::div()
                               .text_size(ui::px(14))
                               .whitespace_nowrap()
                               .child(ui::text(std::string(row.label))));
  if (active) std::move(div).bg(c.selected);
  return div;
}

ui::AnyElement header(const WindowColors& c, ui::Context<Root>& cx) {
  auto collapse = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& cx) {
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
      .child(icon_button("collapse-sidebar", "◧", c).on_click(cx.listener(collapse)))
      .child(ui::div()
                 .id("brand")
                 .w(ui::px(22))
                 .h(ui::px(22))
                 .rounded(ui::px(6))
                 .bg(c.accent)
                 .flex()
                 .items_center()
                 .justify_center()
                 .text_color(ui::white())
                 .font_weight(ui::FontWeight::Bold)
                 .text_size(ui::px(13))
                 .child(ui::text("Q")))
      .child(ui::div().flex_1())
      .child(icon_button("open-folder", "+", c).on_click(cx.listener(open_folder)));
}

ui::AnyElement user_row(const Root& root, const WindowColors& c) {
  return ui::div().border_t_1().border_color(c.border).px(ui::px(8)).py(ui::px(5)).child(
      ui::div()
          .id("user-row")
          .flex()
          .items_center()
          .gap(ui::px(10))
          .h(ui::px(36))
          .px(ui::px(10))
          .rounded(ui::px(8))
          .cursor_pointer()
          .hover([&](auto s) { return s.bg(c.hover); })
          .child(ui::div()
                     .w(ui::px(20))
                     .h(ui::px(20))
                     .rounded(ui::px(5))
                     .bg(c.accent)
                     .flex()
                     .items_center()
                     .justify_center()
                     .text_color(ui::white())
                     .text_size(ui::px(10))
                     .font_weight(ui::FontWeight::Semibold)
                     .child(ui::text(initials(root.view.user_label))))
          .child(ui::div()
                     .flex_1()
                     .min_w(ui::px(0))
                     .overflow_hidden()
                     .whitespace_nowrap()
                     .text_size(ui::px(14))
                     .child(ui::text(root.view.user_label))));
}

}  // namespace

ui::AnyElement render_sidebar(Root& root, ui::Window& window, ui::Context<Root>& cx,
                              const WindowColors& c) {
  const NavRow rows[] = {
      {"search", "⌕", "Search", {}},
      {"new-session", "+", "New session", [] { return RootCommand(command::NewSession{false}); }},
      {"history", "↺", "History", [] { return RootCommand(command::OpenHistory{}); }},
      {"plugins-row", "⚇", "Plugins", [] { return RootCommand(command::OpenPlugins{}); }},
      {"schedules", "◷", "Scheduled", [] { return RootCommand(command::OpenSchedules{}); }},
      {"more-row", "…", "More", {}},
  };
  std::vector<ui::AnyElement> nav;
  for (const NavRow& row : rows)
    nav.push_back(nav_row(row, row.id == "new-session" && !root.model.active_session_id, c, cx));
  const float width = root.model.layout.sidebar.value_or(kSidebarWidth);
  return ui::div()
      .id("sidebar")
      .flex()
      .flex_col()
      .flex_shrink_0()
      .w(ui::px(width))
      .h_full()
      .bg(c.sidebar)
      .border_r_1()
      .border_color(c.border)
      .child(header(c, cx))
      .child(ui::div().flex().flex_col().px(ui::px(8)).pt(ui::px(5)).gap(ui::px(2)).children(
          std::move(nav)))
      .child(render_session_list(root, window, cx, c))
      .child(user_row(root, c));
}

}  // namespace app
