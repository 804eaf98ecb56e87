#include "app/src/views/header/side_pane_slot.h"

#include "app/src/core/root.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/changes/changes_actions.h"
#include "app/src/views/changes/plan_commands.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/media/file_pane_commands.h"
#include "app/src/views/subagent/subagent_commands.h"
#include "app/src/views/tasks/task_commands.h"
#include "app/src/views/terminal/terminal_root.h"
#include "ui/src/ui.h"

#include <algorithm>

namespace app {

namespace {

// The panes drawn in the slot, one entry each (the browser pane is its own frame). Each draws its
// own header and close control.
using PaneBody = ui::AnyElement (*)(Root&, const ViewColors&, ui::Window&, ui::Context<Root>&);
struct BuiltPane {
  std::string_view pane;
  PaneBody body;
};

ui::AnyElement terminal_body(Root& root, const ViewColors& c, ui::Window& window,
                             ui::Context<Root>& cx) {
  return render_terminal_pane(root, window, c, cx);
}

const BuiltPane kBuiltPanes[] = {
    {"diff", render_diff_pane},      {"plan", render_plan_pane},   {"terminal", terminal_body},

    {"file", render_file_pane_body}, {"tasks", render_tasks_slot},
};

// The slot's frame: the pane's width as the window draws it, its edge and the handle that
// resizes it.
ui::Div slot_frame(Root& root, const std::string& pane, const ViewColors& c, ui::Window& window,
                   ui::Context<Root>& cx) {
  return ui::div()
      .id("side-pane")
      .relative()
      .flex()
      .flex_col()
      .flex_none()
      .w(ui::px(drawn_columns(root, window).pane))
      .h_full()
      .border_l_1()
      .border_color(c.border)
      .bg(c.background)
      .child(pane_resize_handle(root, pane, c, cx));
}

}  // namespace

bool is_side_pane(std::string_view pane) {
  return pane == "browser" || std::ranges::any_of(kBuiltPanes, [&](const BuiltPane& built) {
           return built.pane == pane;
         });
}

std::optional<ui::AnyElement> render_side_pane_slot(Root& root, const ViewColors& c,
                                                    ui::Window& window, ui::Context<Root>& cx) {
  const std::string& pane = root.model.panes.right;

  if (pane != "tasks") forget_subagent_message_field(root, cx.app());

  if (pane == "none" || pane.empty()) return std::nullopt;
  // The browser pane is its own frame: it sizes itself and carries its handle.
  if (pane == "browser") return render_browser_pane(root, window, cx);
  for (const BuiltPane& built : kBuiltPanes)
    if (built.pane == pane)
      return slot_frame(root, pane, c, window, cx).child(built.body(root, c, window, cx));
  return std::nullopt;
}

}  // namespace app
