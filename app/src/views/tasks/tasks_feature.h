#pragma once
// The background tasks' own work, apart from the window: stopping a task (a subagent through the
// engine, a shell by ending its process tree), moving a running command to the background,
// writing to the subagent open in the pane, fetching a task's output and applying the workers'
// answers. Its handlers see the tasks pane's state and a narrow frame, never the root:
// task_commands.cpp hands them both.
#include "app/src/core/tasks_state.h"
#include "app/src/core/window_asks.h"
#include "app/src/messages/app_message.h"
#include "json/src/value.h"

#include <optional>
#include <string>

namespace app {

struct AppModel;

// What the handlers reach beyond the pane's state: the model (the tasks, the sessions and the
// subagent open in the split), the engine (none until it is ready) and the sender the workers
// post on. They leave in `asks` the notice they ask the window to show.
struct TasksFrame {
  const AppModel& model;
  const quelvarine::BlockingClient* engine;
  const AppMessageSender& sender;
  WindowAsks asks;
};

json::Value stop_background_task(TasksViewState& t, TasksFrame& f, const std::string& task_id);
json::Value move_command_to_background(TasksFrame& f, const std::string& task_id);
json::Value message_subagent(TasksFrame& f, const std::string& text);
// Starts the fetch of the selected task's output when the rule asks for one.
void request_task_output(TasksViewState& t, TasksFrame& f, double now_ms);

void apply_task_output(TasksViewState& t, message::TaskOutput& m, double now_ms);
void apply_backgrounded(TasksFrame& f, message::Backgrounded& m);
void apply_subagent_message_failed(TasksFrame& f, message::SubagentMessageFailed& m);

// Milliseconds since the Unix epoch, from the precise time of day.
double tasks_now_ms();

}  // namespace app
