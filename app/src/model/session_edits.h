#pragma once
// The person's edits of the session list (rename, pin, groups, worktrees, the active project)
// and the results of workers that made or stopped a session. A title set here is kept in
// `pending_titles` until the engine's list reports it.
#include "app/src/model/app_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// A session the engine just made; it sorts to the top by taking at least the current time.
void add_made_session(AppModel& model, const blocking::Session& session);
void apply_worktree(AppModel& model, const std::string& id, SavedWorktree worktree);
std::optional<SavedWorktree> forget_session_worktree(AppModel& model, const std::string& id);
// False when no session has the id.
bool rename_session_entry(AppModel& model, const std::string& id, std::string title);
void drop_pending_title(AppModel& model, const std::string& id);
bool set_session_pinned(AppModel& model, const std::string& id, bool on);
// False when a group of that exact name exists.
bool add_group(AppModel& model, const std::string& name);
// An empty name takes the session out of every group.
bool move_session_to_group(AppModel& model, const std::string& id, const std::string& name);
void mark_turn_stopped(AppModel& model, const std::string& id);
bool has_session(const AppModel& model, std::string_view id);
// True when the folder was not a project before.
bool set_active_project(AppModel& model, std::string_view path);
// The folder becomes the active session's working folder for the rest of the run; false when no
// session is active.
bool set_session_folder(AppModel& model, std::string_view folder);

}  // namespace app
