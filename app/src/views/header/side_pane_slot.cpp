#include "app/src/views/header/side_pane_slot.h"

#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/settings/saved_records.h"
#include "app/src/views/browser/browser_pane.h"
#include "app/src/views/changes/changes_actions.h"
#include "app/src/views/changes/plan_commands.h"
#include "app/src/views/controls.h"
#include "app/src/views/header/pane_resize.h"
#include "app/src/views/media/file_pane_commands.h"
#include "app/src/views/subagent/subagent_commands.h"
#include "app/src/views/tasks/task_commands.h"
#include "app/src/views/terminal/terminal_root.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

struct PaneName {
  std::string_view pane;
  std::string_view subject;
};

const PaneName kPaneNames[] = {
    {"terminal", "The terminal is"},        {"diff", "The changes pane is"},
    {"browser", "The built-in browser is"}, {"tasks", "The background tasks pane is"},
    {"plan", "The plan pane is"},           {"file", "The file pane is"},
};

// The panes whose body is built, one entry each; the others say they are not. A built pane draws
// its own header and close control.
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

std::string side_pane_unavailable_text(std::string_view pane) {
  for (const PaneName& p : kPaneNames)
    if (p.pane == pane) return fmt::format("{} not available in this version yet.", p.subject);
  return fmt::format("The {} pane is not available in this version yet.", pane);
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
  auto close = [](Root& r, const auto&, ui::Window& window, ui::Context<Root>& cx) {
    run_root_command(r, command::ShowSidePane{"none"}, window, cx);
  };
  return slot_frame(root, pane, c, window, cx)
      .child(
          ui::div()
              .flex()
              .flex_none()
              .items_center()
              .justify_end()
              .h(ui::px(44))
              .px(ui::px(8))
              .child(with_tooltip(icon_button("side-pane-close",
                                              {.size = 26, .radius = 6, .hover = c.hover_overlay})
                                      .text_color(c.muted_text)
                                      .child(ui::text("×"))
                                      .on_click(cx.listener(close)),
                                  "Close", c)))
      .child(ui::div()
                 .id("side-pane-note")
                 .px(ui::px(16))
                 .text_size(c.text_size(13))
                 .text_color(c.muted_text)
                 .child(ui::text(side_pane_unavailable_text(pane))));
}

}  // namespace app
