#pragma once
// The scheduled prompts as the root runs them: the overlay's form opened and closed, a schedule
// added from it or removed from its row, the due ones started once a second, and a scheduled
// session's prompt sent once the session exists.
#include "app/src/core/command_frame.h"
#include "app/src/messages/app_message.h"
#include "app/src/views/schedules/schedules_overlay.h"
#include "ui/src/focus.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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

// Start-up: the list read from schedules.json and the saver started. Without a path nothing is
// read and nothing saved.
void start_schedules(Root& root, std::optional<std::filesystem::path> path);
// "Add" and Enter in either field: adds from the two texts; on success empties both fields.
void submit_schedule(Root& root, std::string when, std::string prompt, ui::Window& window,
                     ui::Context<Root>& cx);
// Called once a second: starts a new session for each schedule due at `now`.
void run_due_schedules(Root& root, std::int64_t now, ui::Context<Root>& cx);
// The schedules' current time in Unix seconds.
std::int64_t schedules_now(const Root& root, const ui::App& app);
// The overlay's view, made on first use: its slot holds the view's focus handle, and what the
// person does in it runs the schedules' commands on the root.
const ui::Entity<SchedulesOverlay>& schedules_overlay(Root& root, ui::Window& window,
                                                      ui::Context<Root>& cx);
// Hands the overlay the model's list and the last failed add's error; a closed overlay lets its
// form go. True when it is open, so is drawn.
bool hand_schedules_view(Root& root, const ui::Entity<SchedulesOverlay>& overlay,
                         ui::Context<Root>& cx);
// The field the opened overlay gives the keyboard to: its When field, while it has its form.
std::optional<ui::FocusHandle> schedules_focus_target(const Root& root, const ui::App& app);

}  // namespace app
