#include "app/src/core/session_client.h"

#include "app/src/core/root.h"

#include <algorithm>

namespace app {

std::optional<quelvarine::BlockingClient> client_for_session(const Root& root,
                                                             std::string_view session_id) {
  if (!root.blocking) return std::nullopt;
  const auto& sessions = root.model.sessions;
  std::string folder;
  if (auto it = std::ranges::find(sessions, session_id, &SessionEntry::id); it != sessions.end())
    folder = it->worktree && !it->worktree->empty() ? *it->worktree : it->directory;
  if (folder.empty()) folder = root.model.active_project;
  return root.blocking->with_directory(folder);
}

}  // namespace app
