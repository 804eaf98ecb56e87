/*
 * Deletes a session on a detached thread, then removes its worktree if the delete succeeded, and
 * reports both results through the sender.
 */
#include "app/src/work/session_delete_request.h"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <thread>

namespace app {

void start_session_delete_request(quelvarine::BlockingClient client, std::string session_id,
                                  std::optional<WorktreeRemoval> worktree,
                                  AppMessageSender sender) {
  std::thread([client = std::move(client), id = std::move(session_id),
               worktree = std::move(worktree), sender = std::move(sender)] {
    auto deleted = client.blocking_delete_session(id);
    if (!deleted)
      std::fputs(fmt::format("cannot delete the session {}: {}\n", id, deleted.error().full_text())
                     .c_str(),
                 stderr);
    std::optional<std::string> refused;
    if (deleted && worktree)
      if (auto removed = remove_session_worktree(*worktree); !removed)
        refused =
            fmt::format("Could not remove the worktree {}: {}", worktree->path, removed.error());
    // The last value is also false when no removal was tried, as after a failed delete. It must be
    // read before the next line moves the text out of `refused`.
    send_app_message(sender, message::Deleted{id, deleted.has_value(), refused.has_value()});
    if (refused) send_app_message(sender, message::CommandFailed{std::move(*refused)});
  }).detach();
}

}  // namespace app
