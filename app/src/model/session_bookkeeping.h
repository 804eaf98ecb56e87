#pragma once
// Keeping sessions, project folders and the queue consistent: the active project follows the
// selected session, a prompt sent into a running turn marks where the queue starts, and a
// session row learns whether the session waits for the person.
#include "app/src/model/app_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The longest project path that contains `directory`; of equal lengths, the later project.
std::optional<std::string> project_of_directory(const AppModel& model, std::string_view directory);

// The active project becomes the project of the active session, when it has one.
void follow_session_project(AppModel& model);

// Deselects the active session unless it belongs to the project `folder`; true when it did.
bool leave_session_outside_project(AppModel& model, std::string_view folder);

// While a turn runs in the active session `session_id`, remembers the last message before the
// first queued prompt; a later prompt of the same turn keeps that mark.
void mark_queue_start(AppModel& model, std::string_view session_id);

// A turn runs in the session: its entry says so, or the engine still reports it busy.
bool session_turn_runs(const AppModel& model, std::string_view session_id);

void set_sidebar_search(AppModel& model, std::string text);

// After the engine reported modes: a mode chosen here that the report confirms is no longer
// pending; one it does not confirm (an older report) is put back.
void reapply_requested_modes(AppModel& model);

// A permission or a question of the session waits for an answer.
bool session_needs_you(const AppModel& model, std::string_view session_id);

}  // namespace app
