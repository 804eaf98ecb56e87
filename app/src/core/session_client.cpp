#include "app/src/core/session_client.h"

#include "app/src/core/root.h"

#include <algorithm>

namespace app {

std::optional<quelvarine::BlockingClient> client_for_session(const Root& root,
                                                             std::string_view session_id) {
  if (!root.blocking) return std::nullopt;
  const auto& sessions = root.model.sessions;
  auto it = std::ranges::find(sessions, session_id, &SessionEntry::id);
  if (it == sessions.end()) return *root.blocking;
  return root.blocking->with_directory(it->worktree.value_or(it->directory));
}

}  // namespace app
