#include "app/src/views/tasks/task_commands.h"

#include "app/src/core/feature_frame.h"
#include "app/src/core/root.h"
#include "app/src/core/split_view.h"
#include "app/src/model/session_selection.h"
#include "app/src/views/tasks/tasks_feature.h"
#include "ui/src/context.h"

namespace app {

namespace {

// Runs one of the tasks' handlers in the root's frame, then shows the notice it asked for.
template <typename Handler>
decltype(auto) in_tasks_frame(Root& root, Handler&& handler) {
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
  if (!changed) return error_result(std::move(changed.error()));
  root.model.split.docked = true;
  root.model.panes.right = "tasks";
  if (*changed) load_split_session(root);
  root.dirty = true;
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::MessageSubagent& c) {
  return in_tasks_frame(f.root, [&](TasksViewState&, TasksFrame& frame) {
    return message_subagent(frame, c.text.value_or(""));
  });
}

void request_task_output(Root& root, double now_ms) {
  in_tasks_frame(root,
                 [&](TasksViewState& t, TasksFrame& f) { request_task_output(t, f, now_ms); });
}

void handle_message(Root& root, message::TaskOutput& m) {
  apply_task_output(*root.task_panes, m, tasks_now_ms());
}

void handle_message(Root& root, message::Backgrounded& m) {
  in_tasks_frame(root, [&](TasksViewState&, TasksFrame& f) { apply_backgrounded(f, m); });
}

void handle_message(Root& root, message::SubagentMessageFailed& m) {
  in_tasks_frame(root,
                 [&](TasksViewState&, TasksFrame& f) { apply_subagent_message_failed(f, m); });
}

}  // namespace app
