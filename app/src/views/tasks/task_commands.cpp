/*
 * Connects the tasks' handlers to the root. Commands and most worker messages pass through
 * in_tasks_frame, which lends the handler the tasks' state and a frame made from the root. Drawing
 * goes the other way: render_tasks_slot starts a fetch if one is due and hands the pane a fresh
 * TasksShown. What the person does in the pane comes back as an event, which OnTasksPaneEvent
 * mostly turns into root commands.
 */
#include "app/src/views/tasks/task_commands.h"

#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/core/split_view.h"
#include "app/src/model/output_text.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/task_details.h"
#include "app/src/model/task_outputs.h"
#include "app/src/model/task_pipelines.h"
#include "app/src/settings/theme.h"
#include "app/src/views/subagent/subagent_commands.h"
#include "app/src/views/tasks/tasks_feature.h"
#include "app/src/views/tasks/tasks_pane.h"
#include "ui/src/ui.h"

namespace app {

namespace {

// Runs one of the tasks' handlers in the root's frame, then shows the notice it asked for.
template <typename Handler>
decltype(auto) in_tasks_frame(Root& root, Handler&& handler) {
  // The engine pointer is null while root.blocking is empty, so handlers must reckon with that.
  // The frame ends with this call, and no handler may keep a pointer to it.
  TasksFrame frame{root.model, root.blocking ? &*root.blocking : nullptr, root.sender};
  return run_and_carry_out(root, *root.task_panes, frame, std::forward<Handler>(handler));
}

}  // namespace

json::Value run_command(CommandFrame& f, command::StopBackgroundTask& c) {
  return in_tasks_frame(f.root, [&](TasksViewState& t, TasksFrame& frame) {
    return stop_background_task(t, frame, c.task_id);
  });
}

json::Value run_command(CommandFrame& f, command::ShowBackgroundTask& c) {
  Root& root = f.root;
  // render_tasks_slot prefers the subagent pane while the split is docked, so the split has to
  // close for the list and its selected row to appear.
  if (root.model.split.docked) close_split_view(root.model);
  root.model.panes.right = "tasks";
  root.task_panes->selected = c.task_id;
  root.dirty = true;
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::MoveCommandToBackground& c) {
  return in_tasks_frame(f.root, [&](TasksViewState&, TasksFrame& frame) {
    return move_command_to_background(frame, c.task_id);
  });
}

json::Value run_command(CommandFrame& f, command::ShowSessionInTasksPane& c) {
  Root& root = f.root;
  auto changed = show_in_split(root.model, c.session_id);
  // Returns before docked and the pane are touched, so a refused session leaves the side pane as
  // it was.
  if (!changed) return error_result(std::move(changed.error()));
  root.model.split.docked = true;
  root.model.panes.right = "tasks";
  // The value tells whether the split now shows something else; opening the session already there
  // does not load it again.
  if (*changed) load_split_session(root);
  root.dirty = true;
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::MessageSubagent& c) {
  return in_tasks_frame(f.root, [&](TasksViewState&, TasksFrame& frame) {
    // A missing text becomes an empty one, which message_subagent refuses like any blank message.
    return message_subagent(frame, c.text.value_or(""));
  });
}

void request_task_output(Root& root, double now_ms) {
  in_tasks_frame(root,
                 [&](TasksViewState& t, TasksFrame& f) { request_task_output(t, f, now_ms); });
}

void handle_message(Root& root, message::TaskOutput& m) {
  // This answer changes only the tasks' record and asks for no notice, so it needs no frame. The
  // time passed is that of the answer's arrival, not of the request.
  apply_task_output(*root.task_panes, m, tasks_now_ms());
}

void handle_message(Root& root, message::Backgrounded& m) {
  in_tasks_frame(root, [&](TasksViewState&, TasksFrame& f) { apply_backgrounded(f, m); });
}

void handle_message(Root& root, message::SubagentMessageFailed& m) {
  in_tasks_frame(root,
                 [&](TasksViewState&, TasksFrame& f) { apply_subagent_message_failed(f, m); });
}

void close_tasks_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // Only a docked split closes with the pane; one that is not docked stays open.
  if (root.model.split.docked) (void)dispatch_command(root, command::CloseSplit{}, window, cx);
  root.view.composer.root_focus_requested = true;
  run_root_command(root, command::ShowSidePane{"none"}, window, cx);
}

namespace {

// What the person did in the list, run on the root as the pane's own listeners ran it.
struct OnTasksPaneEvent : RootEventVisit {
  // A subagent's row opens its session in the pane. A shell's row works as a switch: pressing the
  // open one closes it, pressing another moves the selection there, so at most one is open.
  void operator()(const TaskRowPressed& e) const {
    if (e.subagent) {
      run_root_command(root, command::ShowSessionInTasksPane{e.task_id}, window, cx);
    } else {
      auto& selected = root.task_panes->selected;
      if (selected == e.task_id)
        selected.reset();
      else
        selected = e.task_id;
    }
    // The shell branch writes the selection directly, without a command, so the redraw has to be
    // asked for here.
    cx.notify();
  }
  void operator()(const TaskStopPressed& e) const {
    run_root_command(root, command::StopBackgroundTask{e.task_id}, window, cx);
  }
  void operator()(const TasksStopAllPressed& e) const {
    // Each id gets its own command and no result is looked at, so a refused stop does not hold
    // back the ones after it.
    for (const std::string& id : e.task_ids)
      run_root_command(root, command::StopBackgroundTask{id}, window, cx);
  }
  void operator()(const TasksPaneBackPressed&) const {
    run_root_command(root, command::CloseSplit{}, window, cx);
  }
  void operator()(const TasksPaneClosePressed&) const { close_tasks_pane(root, window, cx); }
};

const ui::Entity<TasksPane>& tasks_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  // The visitor is built anew for each event from the root, window and context passed in with it,
  // so nothing from this call is kept for later.
  return own_view(
      root.view.tasks_pane, [&] { return TasksPane{.controls = root.view.a11y}; },
      [](Root& r, const TasksPaneEvent& e, ui::Window& w, ui::Context<Root>& c) {
        std::visit(OnTasksPaneEvent{r, w, c}, e);
      },
      window, cx);
}

TaskRowShown task_row_shown(const Root& root, TaskEntry task) {
  const TasksViewState& t = *root.task_panes;
  TaskRowShown row{.task = std::move(task)};
  // Subagent rows carry the task alone; details and output exist for shells only.
  if (row.task.kind != TaskKind::Shell) return row;
  row.details = find_shell_details(root.model, row.task);
  // Output is prepared just for the open row, which spares the work for closed ones on each
  // drawing.
  if (t.selected == row.task.id)
    row.output = strip_metadata_tags(shown_task_output(t.outputs, row.task, row.details));
  return row;
}

// What the list draws: the model's tasks by status, with the record's open row, its output and
// the person's stops.
TasksShown tasks_shown(const Root& root, double now_ms, ui::App& app) {
  const TasksViewState& t = *root.task_panes;
  auto [running, finished] = split_tasks_by_status(root.model.tasks);
  TasksShown shown{
      .selected = t.selected,
      .stopped = t.stopped,
      .now_ms = now_ms,
      .mono_font = std::string(theme_or_default(app, root.view.window_appearance).mono_font)};
  // Both lists belong to this call, so their entries are moved into the rows instead of copied.
  for (TaskEntry& task : running) shown.running.push_back(task_row_shown(root, std::move(task)));
  for (TaskEntry& task : finished) shown.finished.push_back(task_row_shown(root, std::move(task)));
  return shown;
}

}  // namespace

ui::AnyElement render_tasks_slot(Root& root, const ViewColors&, ui::Window& window,
                                 ui::Context<Root>& cx) {
  if (root.model.split.docked && root.model.split.session_id)
    return render_subagent_pane(root, window, cx);
  // The list takes the subagent pane's place from here on, so the message field kept for that pane
  // is let go.
  forget_subagent_message_field(root, cx.app());
  // One reading of the clock serves both the fetch rule and the drawn rows, so they agree within a
  // frame.
  const double now = tasks_now_ms();
  request_task_output(root, now);
  const ui::Entity<TasksPane>& pane = tasks_pane(root, window, cx);
  // Replaces all that the pane shows before it is returned for drawing; the pane itself does not
  // read the model for it.
  pane.update(cx.app(), [&](TasksPane& p, ui::Context<TasksPane>&) {
    p.shown = tasks_shown(root, now, cx.app());
  });
  return ui::AnyElement(pane);
}

}  // namespace app
