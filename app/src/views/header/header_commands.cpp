#include "app/src/views/header/header_commands.h"

#include "app/src/core/changes_commands.h"
#include "app/src/core/chapter_commands.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/header/chapter_list.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/header/side_pane_slot.h"
#include "ui/src/ui.h"

#include <string>

namespace app {

json::Value run_command(CommandFrame& f, command::ShowSidePane& c) {
  const std::string pane = c.pane.empty() ? "none" : c.pane;
  if (pane != "none" && !is_side_pane(pane)) return error_result("no such pane: " + pane);
  f.root.model.panes.right = pane;
  if (f.root.model.panes.right == "diff") show_changes_pane(f.root);
  std::expected<void, std::string> shown;
  if (f.root.model.panes.right == "browser") {
    sync_browser_to_active_session(f.root);
    shown = navigate_browser_tab(f.root, std::nullopt);
  }
  f.root.dirty = true;
  f.cx.notify();
  return shown ? ok_result() : error_result(shown.error());
}

json::Value run_command(CommandFrame& f, command::OpenChapters&) {
  if (f.root.model.chapters.empty()) return error_result("this session has no prompts yet");
  f.root.view.chapter_list_open = true;
  // It opens with the keyboard, its mark on the chapter in view.
  f.root.view.chapter_mark = chapter_at_top(f.root);
  f.window.focus(f.root.view.chapter_list_focus);
  f.cx.notify();
  return ok_result();
}

void toggle_side_pane(Root& root, std::string_view pane, ui::Window& window,
                      ui::Context<Root>& cx) {
  const std::string next = root.model.panes.right == pane ? "none" : std::string(pane);
  run_root_command(root, command::ShowSidePane{next}, window, cx);
}

void toggle_rail(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  auto gave_way = [&] { return drawn_columns(root, window).rail <= 0; };
  if (!root.model.panes.rail || !gave_way())
    return run_root_command(root, command::SetRailVisible{!root.model.panes.rail}, window, cx);
  // A rail that gave way for room comes back by making the room: the side pane closes and, in a
  // window still too narrow, the sidebar folds away.
  if (root.model.panes.right != "none")
    run_root_command(root, command::ShowSidePane{"none"}, window, cx);
  if (gave_way()) root.view.sidebar_shown = false;
  if (gave_way()) show_notice(root, "The window is too narrow for the session rail", cx);
  cx.notify();
}

void show_sidebar(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  root.view.sidebar_shown = true;
  // A sidebar that gave way to the side pane comes back by closing the pane.
  if (window_columns(root.model, true, window.viewport_size().width.f()).sidebar <= 0)
    return run_root_command(root, command::ShowSidePane{"none"}, window, cx);
  cx.notify();
}

void on_toggle_chapters(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (root.view.chapter_list_open) {
    close_chapter_list(root, window);
    refresh_state(root);
    cx.notify();
    return;
  }
  run_root_command(root, command::OpenChapters{}, window, cx);
}

}  // namespace app
