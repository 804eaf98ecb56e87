#include "app/src/views/tasks/tasks_pane.h"

#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/tasks_state.h"
#include "app/src/model/output_text.h"
#include "app/src/model/task_details.h"
#include "app/src/model/task_labels.h"
#include "app/src/model/task_outputs.h"
#include "app/src/model/task_pipelines.h"
#include "app/src/model/text.h"
#include "app/src/settings/theme.h"
#include "app/src/views/accessible.h"
#include "app/src/views/controls.h"
#include "app/src/views/stop_button.h"
#include "app/src/views/subagent/subagent_pane.h"
#include "app/src/views/tasks/task_commands.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// The 28 px square of the header's back and close buttons.
ui::Div header_button(std::string id, Icon which, const ViewColors& c) {
  return icon_button(std::move(id),
                     {.hover = c.hover_overlay, .icon = which, .tint = c.muted_text});
}

ui::AnyElement chevron(bool open, const ViewColors& c) {
  return icon(open ? Icon::ChevronDown : Icon::ChevronRight, 12, c.faint_text);
}

void stop_all(Root& r, const std::vector<std::string>& ids, ui::Window& w, ui::Context<Root>& cx) {
  for (const std::string& id : ids) run_root_command(r, command::StopBackgroundTask{id}, w, cx);
}

ui::Div text_block(std::string id, std::string text, float max_height, const ViewColors& c) {
  return ui::div()
      .id(std::move(id))
      .max_h(ui::px(max_height))
      .overflow_y_scroll()
      .py(ui::px(10))
      .px(ui::px(16))
      .text_size(c.text_size(13))
      .whitespace_normal()
      .child(ui::text(std::move(text)));
}

// A live output is read from its end: text that arrives moves the block to its newest line,
// unless the person scrolled up to read something earlier.
ui::Div following_output(OutputScroll& scroll, std::string id, std::string text,
                         const ViewColors& c) {
  const ui::ScrollHandle& h = scroll.handle;
  const bool at_end = h.offset().y.f() <= 1.f - h.max_offset().height.f();
  if (text.size() != scroll.shown && (scroll.shown == 0 || at_end))
    scroll.handle.set_offset(ui::Point{ui::px(0), ui::px(-1e9f)});
  scroll.shown = text.size();
  return text_block(std::move(id), std::move(text), 360, c).track_scroll(scroll.handle);
}

}  // namespace

std::string task_time_label(const TaskEntry& task, double now_ms, bool stopped) {
  std::string time = elapsed_label(task, now_ms);
  if (task.status == TaskStatus::Running) return time;
  if (stopped) return "stopped · " + time;
  if (task.status == TaskStatus::Error) return "failed · " + time;
  return time;
}

std::size_t failed_task_count(const std::vector<TaskEntry>& finished,
                              const std::set<std::string>& stopped) {
  return static_cast<std::size_t>(std::ranges::count_if(finished, [&](const TaskEntry& t) {
    return t.status == TaskStatus::Error && !stopped.contains(t.id);
  }));
}

std::string task_row_title(const TaskEntry& task, const std::string& description) {
  std::string title = task.kind == TaskKind::Subagent ? clean_subagent_title(trimmed(task.title))
                      : !description.empty()          ? description
                                                      : trimmed(task.title);
  if (title.empty()) return task.kind == TaskKind::Subagent ? "Subagent" : "Shell";
  return title;
}

ui::AnyElement render_pane_header(Root& root, bool with_back, std::string title,
                                  std::vector<ui::AnyElement> extra, const ViewColors& c,
                                  ui::Context<Root>& cx) {
  auto back = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    run_root_command(r, command::CloseSplit{}, w, x);
  };
  auto close = [](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    if (r.model.split.docked) (void)dispatch_command(r, command::CloseSplit{}, w, x);
    // The button that held the keyboard is gone: the window takes it back.
    r.view.composer.root_focus_requested = true;
    run_root_command(r, command::ShowSidePane{"none"}, w, x);
  };
  return ui::div()
      .flex()
      .flex_none()
      .flex_row()
      .items_center()
      .gap(ui::px(6))
      .h(ui::px(44))
      .px(ui::px(10))
      .border_b_1()
      .border_color(c.border.opacity(0.8f))
      .when(with_back,
            [&](ui::Div d) {
              return std::move(d).child(
                  accessible_control(header_button("subagent-back", Icon::ChevronLeft, c), root, cx,
                                     c, {"subagent-back", "Back to background tasks", 700}, back));
            })
      .child(ui::div()
                 .flex_1()
                 .min_w_0()
                 .truncate()
                 .text_size(c.text_size(14))
                 .font_weight(ui::FontWeight::Medium)
                 .text_color(c.text)
                 .child(ui::text(std::move(title))))
      .children(std::move(extra))
      .child(accessible_control(header_button("tasks-pane-close", Icon::Close, c), root, cx, c,
                                {"tasks-pane-close", "Close", 701}, close));
}

ui::AnyElement render_task_row(Root& root, std::size_t index, const TaskEntry& task, double now_ms,
                               const ViewColors& c, ui::Context<Root>& cx) {
  const bool shell = task.kind == TaskKind::Shell;
  const std::optional<ShellDetails> details =
      shell ? find_shell_details(root.model, task) : std::nullopt;
  const std::string title = task_row_title(task, details ? details->description : "");
  const bool stopped = root.task_panes->stopped.contains(task.id);
  const bool failed = task.status == TaskStatus::Error && !stopped;
  const std::string time = task_time_label(task, now_ms, stopped);
  const bool expanded = shell && root.task_panes->selected == task.id;
  const bool running = task.status == TaskStatus::Running;
  const std::string i = std::to_string(index);

  auto press = [id = task.id, subagent = !shell](Root& r, const auto&, ui::Window& w,
                                                 ui::Context<Root>& x) {
    if (subagent) {
      run_root_command(r, command::ShowSessionInTasksPane{id}, w, x);
    } else {
      auto& selected = r.task_panes->selected;
      if (selected == id)
        selected.reset();
      else
        selected = id;
    }
    x.notify();
  };
  auto stop = [id = task.id](Root& r, const auto&, ui::Window& w, ui::Context<Root>& x) {
    x.stop_propagation();
    run_root_command(r, command::StopBackgroundTask{id}, w, x);
  };

  ui::Div header =
      ui::div()
          .flex()
          .flex_row()
          .items_center()
          .gap(ui::px(8))
          .min_h(ui::px(48))
          .pl(ui::px(16))
          .pr(ui::px(8))
          .when(expanded, [&](ui::Div d) { return std::move(d).bg(c.selection); })
          .child(ui::div().flex_1().min_w_0().truncate().text_color(c.text).child(ui::text(title)))
          .child(shell ? chevron(expanded, c) : icon(Icon::ChevronRight, 14, c.faint_text))
          .child(ui::div()
                     .flex_none()
                     .text_size(c.text_size(13))
                     .text_color(failed ? c.error_text : c.muted_text)
                     .child(ui::text(time)))
          .when(running, [&](ui::Div d) {
            return std::move(d).child(accessible_control(
                danger_stop_button("task-stop-" + i, 26, 13, c), root, cx, c,
                {"task-stop-" + i, "Stop " + title, static_cast<std::uint32_t>(710 + index)},
                stop));
          });

  ui::Div row = ui::div()
                    .id("task-" + i)
                    .flex()
                    .flex_col()
                    .rounded(ui::px(10))
                    .overflow_hidden()
                    .bg(c.surface_subtle)
                    .text_size(c.text_size(14))
                    .cursor_pointer()
                    .on_click(cx.listener(press))
                    .child(std::move(header));
  row = accessible_region(std::move(row), root, {"task-" + i, title, 0, "row"});
  if (!expanded) return row;

  const std::string command =
      trimmed(details && !details->command.empty() ? details->command : task.title);
  std::string output =
      strip_metadata_tags(shown_task_output(root.task_panes->outputs, task, details));
  if (trimmed(output).empty()) output = running ? "No output yet" : "No output";
  const Theme theme = theme_or_default(cx.app(), root.view.window_appearance);
  return std::move(row).child(ui::div()
                                  .flex()
                                  .flex_col()
                                  .border_t_1()
                                  .border_color(c.border)
                                  .font_family(std::string(theme.mono_font))
                                  .text_color(c.text)
                                  .child(text_block("task-cmd-" + i, "$ " + command, 200, c))
                                  .child(ui::div().mx(ui::px(16)).h(ui::px(1)).bg(c.border))
                                  .child(following_output(root.task_panes->output_scroll[task.id],
                                                          "task-out-" + i, output, c)));
}

ui::AnyElement render_tasks_pane(Root& root, const ViewColors& c, ui::Window& window,
                                 ui::Context<Root>& cx) {
  (void)window;
  const double now = tasks_now_ms();
  auto [running, finished] = split_tasks_by_status(root.model.tasks);
  request_task_output(root, now);

  std::vector<ui::AnyElement> content;
  if (!running.empty()) {
    auto all = [ids = running_task_ids(running)](Root& r, const auto&, ui::Window& w,
                                                 ui::Context<Root>& x) { stop_all(r, ids, w, x); };
    content.push_back(ui::div()
                          .flex()
                          .flex_row()
                          .items_center()
                          .justify_between()
                          .child(ui::div()
                                     .text_size(c.text_size(13.5f))
                                     .text_color(c.muted_text)
                                     .child(ui::text(fmt::format("Running {}", running.size()))))
                          .child(accessible_control(
                              ui::div()
                                  .id("tasks-stop-all")
                                  .py(ui::px(3))
                                  .px(ui::px(10))
                                  .rounded(ui::px(7))
                                  .text_size(c.text_size(13))
                                  .text_color(c.danger)
                                  .cursor_pointer()
                                  .hover([h = c.danger_soft](auto s) { return s.bg(h); })
                                  .child(ui::text("Stop all tasks")),
                              root, cx, c, {"tasks-stop-all", "Stop all tasks", 702}, all)));
    for (std::size_t i = 0; i < running.size(); ++i)
      content.push_back(render_task_row(root, i, running[i], now, c, cx));
  }
  if (running.empty() && finished.empty())
    content.push_back(
        ui::div()
            .id("tasks-empty")
            .text_size(c.text_size(13))
            .text_color(c.muted_text)
            .child(ui::text("No background tasks. Shells the agent leaves running and its "
                            "subagents show here.")));
  if (!finished.empty()) {
    const std::size_t failed = failed_task_count(finished, root.task_panes->stopped);
    const bool open = root.task_panes->show_finished;
    auto toggle = [](Root& r, const auto&, ui::Window&, ui::Context<Root>& x) {
      r.task_panes->show_finished = !r.task_panes->show_finished;
      x.notify();
    };
    content.push_back(accessible_control(
        ui::div()
            .id("tasks-finished")
            .flex()
            .flex_row()
            .items_center()
            .gap(ui::px(6))
            .mt(ui::px(16))
            .text_size(c.text_size(13.5f))
            .text_color(c.muted_text)
            .cursor_pointer()
            .child(ui::text(fmt::format("Finished {}", finished.size())))
            .when(failed > 0,
                  [&](ui::Div d) {
                    return std::move(d).child(
                        ui::div()
                            .text_color(c.error_text)
                            .child(ui::text(fmt::format("· {} failed", failed))));
                  })
            .child(chevron(open, c)),
        root, cx, c, {"tasks-finished", "Show or hide finished tasks", 703}, toggle));
    if (open)
      for (std::size_t k = 0; k < finished.size(); ++k)
        content.push_back(render_task_row(root, running.size() + k,
                                          finished[finished.size() - 1 - k], now, c, cx));
  }

  return ui::div()
      .flex()
      .flex_col()
      .size_full()
      .child(render_pane_header(root, false, "Background tasks", {}, c, cx))
      .child(ui::div()
                 .id("tasks-pane-body")
                 .flex_1()
                 .min_h(ui::px(0))
                 .overflow_y_scroll()
                 .child(ui::div()
                            .flex()
                            .flex_col()
                            .gap(ui::px(8))
                            .pt(ui::px(12))
                            .px(ui::px(16))
                            .pb(ui::px(16))
                            .children(std::move(content))));
}

ui::AnyElement render_tasks_slot(Root& root, const ViewColors& c, ui::Window& window,
                                 ui::Context<Root>& cx) {
  if (root.model.split.docked && root.model.split.session_id)
    return render_subagent_pane(root, c, window, cx);
  forget_subagent_message_field(root);
  return render_tasks_pane(root, c, window, cx);
}

}  // namespace app
