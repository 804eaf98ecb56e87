#include "app/src/views/sidebar/sidebar_commands.h"

#include "app/src/core/root.h"
#include "app/src/work/session_delete_request.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

const SessionEntry* find_session(const AppModel& model, const std::string& id) {
  auto it = std::find_if(model.sessions.begin(), model.sessions.end(),
                         [&](const SessionEntry& s) { return s.id == id; });
  return it == model.sessions.end() ? nullptr : &*it;
}

}  // namespace

json::Value run_command(CommandFrame& f, command::OpenSession& c) {
  Root& root = f.root;
  if (find_session(root.model, c.session_id) == nullptr)
    return error_result(fmt::format("no such session: {}", c.session_id));
  if (root.model.active_session_id == c.session_id)
    return error_result("that session is already the active one");
  open_session(root, c.session_id);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::DeleteSession& c) {
  Root& root = f.root;
  if (!root.blocking) return error_result("server not ready");
  const SessionEntry* session = find_session(root.model, c.session_id);
  if (session == nullptr) return error_result(fmt::format("no such session: {}", c.session_id));
  std::optional<WorktreeRemoval> removal;
  if (auto it = root.model.worktrees.find(c.session_id);
      c.remove_worktree && it != root.model.worktrees.end())
    removal = WorktreeRemoval{it->second.project, it->second.directory, it->second.branch};
  const std::string folder = session->directory;
  root.model.forget_session(c.session_id);
  start_session_delete_request(root.blocking->with_directory(folder), c.session_id,
                               std::move(removal), root.sender);
  return ok_result();
}

}  // namespace app
