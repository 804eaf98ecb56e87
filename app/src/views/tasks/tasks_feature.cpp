/*
 * Carries out the task commands on the tasks' state and frame, without knowing the root. Most
 * handlers check the model, get a client for the session and start a request whose answer arrives
 * later as a message for one of the apply functions. For those, an ok result means the request was
 * started, not that it succeeded; only stopping a shell acts directly.
 */
#include "app/src/views/tasks/tasks_feature.h"

#include "app/src/core/session_client.h"
#include "app/src/engine/engine_slot.h"
#include "app/src/model/app_model.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/task_details.h"
#include "app/src/work/prompt_requests.h"
#include "app/src/work/task_requests.h"
#include "platform/src/process_tree.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace app {

namespace {

bool blank(std::string_view s) {
  // An empty text counts as blank, since all_of holds for no characters. The unsigned char
  // matters: isspace is undefined for negative values other than EOF.
  return std::ranges::all_of(s, [](unsigned char ch) { return std::isspace(ch) != 0; });
}

}  // namespace

double tasks_now_ms() {
  using namespace std::chrono;
  // Counts in microseconds and divides, so the milliseconds keep their fraction: 1,500,250
  // microseconds become 1500.25.
  return static_cast<double>(
             duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) /
         1000.0;
}

json::Value stop_background_task(TasksViewState& t, TasksFrame& f, const std::string& task_id) {
  auto task = f.model.find_task(task_id);
  if (!task) return error_result(std::move(task.error()));
  if (task->kind == TaskKind::Subagent) {
    auto client = client_for_session(f.engine, f.model, task->session_id);
    if (!client) return error_result("server not ready");
    start_stop_request(std::move(*client), task->session_id, f.sender);
    // Marked as soon as the request is started, without waiting for the engine to confirm the
    // stop.
    t.stopped.insert(task->id);
    return ok_result();
  }
  if (!task->pid) return error_result("the server did not report its process");
  // Only a process the engine started is ended; without an engine of our own (one another
  // program started), only a process this application started.
  const pid_t owner = static_cast<pid_t>(engine_pid().value_or(::getpid()));
  // A returned value is the reason for a refusal. The task is marked as stopped only after this
  // check, so a refused one keeps its state.
  if (auto refused = platform::kill_process_tree(static_cast<pid_t>(*task->pid), owner))
    return error_result(std::move(*refused));
  t.stopped.insert(task->id);
  return ok_result();
}

json::Value move_command_to_background(TasksFrame& f, const std::string& task_id) {
  // Support that is not known yet counts as none.
  if (!f.model.background_support.value_or(false))
    return error_result(
        "this quelvarine engine cannot move a running command to the background yet");
  const auto& shells = f.model.engine_tasks;
  // The id alone is not enough: a command that has finished or is already in the background is not
  // found and gets the error below.
  const auto task = std::ranges::find_if(shells, [&](const TaskEntry& t) {
    return t.id == task_id && t.status == TaskStatus::Running && !t.background;
  });
  if (task == shells.end()) return error_result("no running foreground command " + task_id);
  auto client = client_for_session(f.engine, f.model, task->session_id);
  if (!client) return error_result("server not ready");
  start_background_command_request(std::move(*client), f.sender, task->session_id, task->id);
  return ok_result();
}

json::Value message_subagent(TasksFrame& f, const std::string& text) {
  const SplitState& split = f.model.split;
  if (!split.session_id || !split.docked) return error_result("no subagent is open");
  // Checked before a client is fetched, so a blank message never reaches the engine.
  if (blank(text)) return error_result("the message is empty");
  const SubagentChoice choice = subagent_choice(f.model, *split.session_id);
  auto client = client_for_session(f.engine, f.model, *split.session_id);
  if (!client) return error_result("server not ready");
  start_subagent_message_request(
      {std::move(*client), f.sender, *split.session_id, text, choice.model, choice.agent});
  return ok_result();
}

void request_task_output(TasksViewState& t, TasksFrame& f, double now_ms) {
  auto task = output_to_fetch(f.model, t.outputs, t.selected, now_ms);
  if (!task) return;
  auto client = client_for_session(f.engine, f.model, task->session_id);
  // Gives up silently and marks nothing as pending, so a later drawing can try again.
  if (!client) return;
  // Recorded before the request starts, so that the outputs handed to output_to_fetch on the next
  // drawing already show it as under way.
  t.outputs.pending.insert(task->id);
  start_task_output_request(std::move(*client), f.sender, task->session_id, task->id);
}

void apply_task_output(TasksViewState& t, message::TaskOutput& m, double now_ms) {
  apply_task_output(t.outputs, m.key, m.output, now_ms);
}

void apply_backgrounded(TasksFrame& f, message::Backgrounded& m) {
  // Success passes without a notice; only a failure is reported to the person.
  if (!m.outcome)
    f.asks.notice = fmt::format("Could not move it to the background: {}", m.outcome.error());
}

void apply_subagent_message_failed(TasksFrame& f, message::SubagentMessageFailed& m) {
  f.asks.notice = std::move(m.notice);
}

}  // namespace app
