/*
 * Applies edits to the session list directly in the model, then has the list refreshed so that
 * they show. Titles, worktrees and folders are written both to the session's row and to a map
 * keyed by its id, because `session_entry_from_record` builds rows anew from those maps and a
 * change made only in the row would be lost. Most edits look the row up first and report an
 * unknown id by their result.
 */
#include "app/src/model/session_edits.h"

#include "app/src/model/session_reverts.h"

#include <algorithm>
#include <chrono>

namespace app {
namespace {

SessionEntry* find_entry(AppModel& model, std::string_view id) {
  auto it = std::ranges::find(model.sessions, id, &SessionEntry::id);
  return it == model.sessions.end() ? nullptr : &*it;
}

double now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // A clock set before 1970 gives 0 rather than a negative time.
  return ms < 0 ? 0.0 : static_cast<double>(ms);
}

}  // namespace

void add_made_session(AppModel& model, const blocking::Session& session) {
  // Stored before the row is built, since `session_entry_from_record` prefers a pending title to
  // the record's.
  model.pending_titles.insert_or_assign(session.id, session.title);
  model.permission_modes.insert_or_assign(
      session.id,
      blocking::known_permission_mode(session).value_or(blocking::PermissionMode::Default));
  set_session_revert(model.revert_points, session.id, session.revert);
  // The session may already be listed; removing that row first keeps one row per id.
  std::erase_if(model.sessions, [&](const SessionEntry& e) { return e.id == session.id; });
  SessionEntry entry = session_entry_from_record(model, session, false);
  entry.updated = std::max(entry.updated, now_ms());
  model.sessions.push_back(std::move(entry));
  model.refresh_session_list();
}

void apply_worktree(AppModel& model, const std::string& id, SavedWorktree worktree) {
  if (SessionEntry* entry = find_entry(model, id)) {
    // The row sorts under the project folder and keeps the checkout apart in `worktree`. Both are
    // copied before `worktree` is moved into the map.
    entry->directory = worktree.project;
    entry->worktree = worktree.directory;
  }
  model.worktrees.insert_or_assign(id, std::move(worktree));
  model.refresh_session_list();
}

// Hands the saved worktree over to the caller, or nullopt when none was saved. The row keeps its
// project directory, and the list is not refreshed here.
std::optional<SavedWorktree> forget_session_worktree(AppModel& model, const std::string& id) {
  if (SessionEntry* entry = find_entry(model, id)) entry->worktree.reset();
  auto node = model.worktrees.extract(id);
  if (node.empty()) return std::nullopt;
  return std::move(node.mapped());
}

bool rename_session_entry(AppModel& model, const std::string& id, std::string title) {
  SessionEntry* entry = find_entry(model, id);
  if (entry == nullptr) return false;
  entry->title = title;
  model.pending_titles.insert_or_assign(id, std::move(title));
  model.refresh_session_list();
  return true;
}

void drop_pending_title(AppModel& model, const std::string& id) { model.pending_titles.erase(id); }

bool set_session_pinned(AppModel& model, const std::string& id, bool on) {
  if (find_entry(model, id) == nullptr) return false;
  // Removing first prevents duplicates; pinning a pinned session again moves it to the end.
  std::erase(model.pinned, id);
  if (on) model.pinned.push_back(id);
  model.refresh_session_list();
  return true;
}

bool add_group(AppModel& model, const std::string& name) {
  if (std::ranges::find(model.groups, name, &Group::name) != model.groups.end()) return false;
  model.groups.push_back(Group{.name = name});
  model.refresh_session_list();
  return true;
}

bool move_session_to_group(AppModel& model, const std::string& id, const std::string& name) {
  if (find_entry(model, id) == nullptr) return false;
  // Taken out of all groups first, so a session ends up in at most one.
  for (Group& group : model.groups) std::erase(group.session_ids, id);
  if (!name.empty()) {
    add_group(model, name);
    // The result of `find` needs no check: `add_group` has either made the group or found it
    // there.
    std::ranges::find(model.groups, name, &Group::name)->session_ids.push_back(id);
  }
  model.refresh_session_list();
  return true;
}

void mark_turn_stopped(AppModel& model, const std::string& id) {
  // `session_turn_runs` looks at both the row and `busy_sessions`, so both are cleared; dropping
  // the queue mark lets the next turn set its own.
  if (SessionEntry* entry = find_entry(model, id)) entry->running = false;
  model.busy_sessions.erase(id);
  model.queue_marks.erase(id);
  model.rebuild_tasks();
}

bool has_session(const AppModel& model, std::string_view id) {
  return std::ranges::find(model.sessions, id, &SessionEntry::id) != model.sessions.end();
}

bool set_active_project(AppModel& model, std::string_view path) {
  const bool added = model.add_project(path);
  model.active_project = std::string(path);
  model.refresh_session_list();
  return added;
}

bool set_session_folder(AppModel& model, std::string_view folder) {
  if (!model.active_session_id) return false;
  const std::string& id = *model.active_session_id;
  // Kept even when the session has no row yet; a row built later picks the folder up from this
  // map.
  model.session_folders.insert_or_assign(id, std::string(folder));
  if (SessionEntry* entry = find_entry(model, id)) {
    entry->directory = folder;
    // A chosen folder outranks a worktree, as it does in `session_entry_from_record`.
    entry->worktree.reset();
  }
  model.refresh_session_list();
  return true;
}

}  // namespace app
