/*
 * Derives facts about a session by combining its row in `model.sessions` with the maps keyed by
 * session id, and adjusts the model when those facts change. Folder membership goes through
 * `project_of_directory`, which both the following and the leaving of a project use. The requested
 * modes are laid over `permission_modes`, so that step belongs after a report was written there.
 */
#include "app/src/model/session_bookkeeping.h"

#include "app/src/model/paths.h"
#include "app/src/model/session_selection.h"

#include <algorithm>

namespace app {
namespace {

const SessionEntry* find_session(const AppModel& model, std::string_view id) {
  auto it = std::ranges::find(model.sessions, id, &SessionEntry::id);
  return it == model.sessions.end() ? nullptr : &*it;
}

template <typename List>
bool has_entries(const SessionMap<List>& map, const std::string& id) {
  auto it = map.find(id);
  return it != map.end() && !it->second.empty();
}

}  // namespace

std::optional<std::string> project_of_directory(const AppModel& model, std::string_view directory) {
  const ProjectEntry* best = nullptr;
  for (const ProjectEntry& project : model.projects) {
    if (!path_within(directory, project.path)) continue;
    if (best == nullptr || project.path.size() >= best->path.size()) best = &project;
  }
  if (best == nullptr) return std::nullopt;
  return best->path;
}

void follow_session_project(AppModel& model) {
  if (!model.active_session_id) return;
  const SessionEntry* session = find_session(model, *model.active_session_id);
  if (session == nullptr) return;
  // A session whose directory lies in no project leaves the active project as it was.
  if (auto project = project_of_directory(model, session->directory)) {
    model.active_project = std::move(*project);
  }
}

bool leave_session_outside_project(AppModel& model, std::string_view folder) {
  if (!model.active_session_id) return false;
  if (const SessionEntry* session = find_session(model, *model.active_session_id)) {
    // A session in no project yields nullopt, which equals no folder, so it is deselected too; so
    // is an active id without a row.
    if (project_of_directory(model, session->directory) == folder) return false;
  }
  activate_session(model, std::nullopt);
  clear_transcript(model);
  model.rebuild_active_session_view();
  return true;
}

void mark_queue_start(AppModel& model, std::string_view session_id) {
  if (model.active_session_id != session_id) return;
  const std::string id(session_id);
  // The first mark wins: the transcript may have grown since, and a later mark would move the
  // queue's start.
  if (!session_turn_runs(model, id) || model.queue_marks.contains(id)) return;
  // An empty mark means that no message stood before the queue.
  model.queue_marks.emplace(id,
                            model.transcript.empty() ? std::string() : model.transcript.back().id);
}

bool session_turn_runs(const AppModel& model, std::string_view session_id) {
  if (model.busy_sessions.contains(std::string(session_id))) return true;
  const SessionEntry* session = find_session(model, session_id);
  return session != nullptr && session->running;
}

void set_sidebar_search(AppModel& model, std::string text) {
  model.sidebar.search = std::move(text);
  model.refresh_session_list();
}

bool session_needs_you(const AppModel& model, std::string_view session_id) {
  const std::string id(session_id);
  return has_entries(model.permission_requests, id) || has_entries(model.question_requests, id);
}

void reapply_requested_modes(AppModel& model) {
  for (auto it = model.requested_modes.begin(); it != model.requested_modes.end();) {
    const auto reported = model.permission_modes.find(it->first);
    if (reported != model.permission_modes.end() && reported->second == it->second) {
      // `erase` returns the next element, so the loop must not advance again.
      it = model.requested_modes.erase(it);
      continue;
    }
    model.permission_modes.insert_or_assign(it->first, it->second);
    ++it;
  }
}

}  // namespace app
