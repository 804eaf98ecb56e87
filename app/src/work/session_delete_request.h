#pragma once
// The worker that deletes a session on the engine and then, only once the engine confirmed the
// delete, removes the git worktree it ran in: a worktree removed for a delete the engine refused
// would lose the session's uncommitted work.
#include "app/src/messages/app_message.h"
#include "app/src/work/session_worktree.h"

#include <optional>
#include <string>

namespace app {

// Posts Deleted with whether the engine deleted the session and whether git kept the worktree;
// then, when git refused, CommandFailed with "Could not remove the worktree {}: {}".
void start_session_delete_request(quelvarine::BlockingClient client, std::string session_id,
                                  std::optional<WorktreeRemoval> worktree, AppMessageSender sender);

}  // namespace app
