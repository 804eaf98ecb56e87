#pragma once
// The background tasks' root commands and messages: stopping a task (a subagent through the
// engine, a shell by ending its process tree), showing one in the tasks pane, moving a running
// command to the background, opening a subagent in the pane and writing to it; and the answers
// of their workers. The work is tasks_feature.h's; these hand it the pane's frame.
#include "app/src/core/command_frame.h"
#include "app/src/messages/app_message.h"
#include "app/src/views/tasks/tasks_feature.h"
#include "json/src/value.h"

#include <optional>

namespace app {

struct Root;

json::Value run_command(CommandFrame& f, command::StopBackgroundTask& c);
json::Value run_command(CommandFrame& f, command::ShowBackgroundTask& c);
json::Value run_command(CommandFrame& f, command::MoveCommandToBackground& c);
json::Value run_command(CommandFrame& f, command::ShowSessionInTasksPane& c);
json::Value run_command(CommandFrame& f, command::MessageSubagent& c);

void handle_message(Root& root, message::TaskOutput& m);
void handle_message(Root& root, message::Backgrounded& m);
void handle_message(Root& root, message::SubagentMessageFailed& m);

// Starts the fetch of the selected task's output when the rule asks for one (the tasks pane
// runs it as it draws).
void request_task_output(Root& root, double now_ms);

}  // namespace app
