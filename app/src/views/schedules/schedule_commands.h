#pragma once
// The scheduled prompts as the root runs them: the overlay's form opened and closed, a schedule
// added from it or removed from its row, the due ones started once a second, and a scheduled
// session's prompt sent once the session exists.
#include "app/src/core/command_frame.h"
#include "app/src/messages/app_message.h"
#include "app/src/views/schedules/schedules_overlay.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ui {
class App;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

json::Value run_command(CommandFrame& f, command::OpenSchedules& c);
json::Value run_command(CommandFrame& f, command::CloseSchedules& c);
json::Value run_command(CommandFrame& f, command::AddSchedule& c);
json::Value run_command(CommandFrame& f, command::RemoveSchedule& c);
void handle_message(Root& root, message::SchedulePrompt& m);

// Start-up: the list read from schedules.json, the saver started, the clock set.
// Without a path nothing is read and nothing saved.
void start_schedules(Root& root, ui::App& app, std::optional<std::filesystem::path> path);
// "Add" and Enter in either field: adds from the two texts; on success empties both fields.
void submit_schedule(Root& root, ui::Window& window, ui::Context<Root>& cx);
// Called once a second: starts a new session for each schedule due at `now`.
void run_due_schedules(Root& root, std::int64_t now, ui::Context<Root>& cx);
// The schedules' current time in Unix seconds.
std::int64_t schedules_now(const Root& root, const ui::App& app);
// What the overlay is handed before it draws: the model's list, the form's fields and its error.
SchedulesShown schedules_shown(const Root& root);
// What the person did in the overlay, run on the root as the overlay's own buttons ran it.
void on_schedules_event(Root& root, const SchedulesEvent& event, ui::Window& window,
                        ui::Context<Root>& cx);

}  // namespace app
