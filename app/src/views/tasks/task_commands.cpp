#include "app/src/views/tasks/task_commands.h"

#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/core/split_view.h"
#include "app/src/core/tasks_state.h"
#include "app/src/engine/engine_slot.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/task_details.h"
#include "app/src/work/prompt_requests.h"
#include "app/src/work/task_requests.h"
#include "platform/src/process_tree.h"
#include "ui/src/context.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace app {

namespace {

bool blank(std::string_view s) {
  return std::ranges::all_of(s, [](unsigned char ch) { return std::isspace(ch) != 0; });
}

}  // namespace

double tasks_now_ms() {
  using namespace std::chrono;
  return static_cast<double>(
             duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) /
         1000.0;
}

json::Value run_command(CommandFrame& f, command::StopBackgroundTask& c) {
  Root& root = f.root;
  auto task = root.model.find_task(c.task_id);
  if (!task) return error_result(std::move(task.error()));
  if (task->kind == TaskKind::Subagent) {
    auto client = client_for_session(root, task->session_id);
    if (!client) return error_result("server not ready");
    start_stop_request(std::move(*client), task->session_id, root.sender);
    root.task_panes->stopped.insert(task->id);
    return ok_result();
  }
  if (!task->pid) return error_result("the server did not report its process");
  // Only a process the engine started is ended; without an engine of our own (one another
  // program started), only a process this application started.
  const pid_t owner = static_cast<pid_t>(engine_pid().value_or(::getpid()));
  if (auto refused = platform::kill_process_tree(static_cast<pid_t>(*task->pid), owner))
    return error_result(std::move(*refused));
  root.task_panes->stopped.insert(task->id);
  return ok_result();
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
  Root& root = f.root;
  if (!root.model.background_support.value_or(false))
    return error_result(
        "this quelvarine engine cannot move a running command to the background yet");
  const auto& shells = root.model.engine_tasks;
  const auto task = std::ranges::find_if(shells, [&](const TaskEntry& t) {
    return t.id == c.task_id && t.status == TaskStatus::Running && !t.background;
  });
  if (task == shells.end()) return error_result("no running foreground command " + c.task_id);
  auto client = client_for_session(root, task->session_id);
  if (!client) return error_result("server not ready");
  start_background_command_request(std::move(*client), root.sender, task->session_id, task->id);
  return ok_result();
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
  Root& root = f.root;
  const SplitState& split = root.model.split;
  if (!split.session_id || !split.docked) return error_result("no subagent is open");
  const std::string text = c.text.value_or("");
  if (blank(text)) return error_result("the message is empty");
  const SubagentChoice choice = subagent_choice(root.model, *split.session_id);
  auto client = client_for_session(root, *split.session_id);
  if (!client) return error_result("server not ready");
  start_subagent_message_request(
      {std::move(*client), root.sender, *split.session_id, text, choice.model, choice.agent});
  return ok_result();
}

void request_task_output(Root& root, double now_ms) {
  auto task =
      output_to_fetch(root.model, root.task_panes->outputs, root.task_panes->selected, now_ms);
  if (!task) return;
  auto client = client_for_session(root, task->session_id);
  if (!client) return;
  root.task_panes->outputs.pending.insert(task->id);
  start_task_output_request(std::move(*client), root.sender, task->session_id, task->id);
}

void handle_message(Root& root, message::TaskOutput& m) {
  apply_task_output(root.task_panes->outputs, m.key, m.output, tasks_now_ms());
}

void handle_message(Root& root, message::Backgrounded& m) {
  if (!m.outcome)
    root.view.notice_to_show =
        fmt::format("Could not move it to the background: {}", m.outcome.error());
}

void handle_message(Root& root, message::SubagentMessageFailed& m) {
  root.view.notice_to_show = std::move(m.notice);
}

}  // namespace app
