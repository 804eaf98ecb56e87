/*
 * Picks the folder an engine request about a session runs in and returns a client bound to it. The
 * root overload passes a null engine until the root has its client, and the result is then empty.
 */
#include "app/src/core/session_client.h"

#include "app/src/core/root.h"

#include <algorithm>

namespace app {

std::optional<quelvarine::BlockingClient> client_for_session(
    const quelvarine::BlockingClient* engine, const AppModel& model, std::string_view session_id) {
  if (engine == nullptr) return std::nullopt;
  const auto& sessions = model.sessions;
  std::string folder;
  // An empty worktree string counts as none, so the session's directory is used.
  if (auto it = std::ranges::find(sessions, session_id, &SessionEntry::id); it != sessions.end())
    folder = it->worktree && !it->worktree->empty() ? *it->worktree : it->directory;
  if (folder.empty()) folder = model.active_project;
  return engine->with_directory(folder);
}

std::optional<quelvarine::BlockingClient> client_for_session(const Root& root,
                                                             std::string_view session_id) {
  return client_for_session(root.blocking ? &*root.blocking : nullptr, root.model, session_id);
}

}  // namespace app
