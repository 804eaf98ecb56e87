#pragma once
// The background tasks' root commands and messages: stopping a task (a subagent through the
// engine, a shell by ending its process tree), showing one in the tasks pane, moving a running
// command to the background, opening a subagent in the pane and writing to it; and the answers
// of their workers. The work is tasks_feature.h's; these hand it the pane's frame. And the
// window's side of the tasks pane: it makes the pane, hands it what it draws and runs what the
// person does in it.
#include "app/src/core/command_frame.h"
#include "app/src/messages/app_message.h"
#include "app/src/views/tasks/tasks_feature.h"
#include "app/src/views/view_colors.h"
#include "json/src/value.h"
#include "ui/src/element.h"

#include <optional>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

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

// The tasks slot of the side pane: the subagent pane while a subagent is open, else the list,
// each handed what it shows of the model and the tasks' record before it draws.
ui::AnyElement render_tasks_slot(Root& root, const ViewColors& c, ui::Window& window,
                                 ui::Context<Root>& cx);
// The header's close, in the list and in the subagent pane: the split closes with the pane, and
// the window takes back the keyboard the button held.
void close_tasks_pane(Root& root, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
