#pragma once
// The active session's view without its tasks, for a change to a store the tasks do not read
// (a message record, a todo list): `AppModel::rebuild_active_session_view` is this and the tasks.
namespace app {

struct AppModel;

void refresh_active_session_view(AppModel& model);

}  // namespace app
