#pragma once
// The changes pane's two workers: the session's changed files from the engine, and one git
// request in a folder. Each posts one message.
#include "app/src/core/app_message.h"

#include <optional>
#include <string>

namespace app {

// Posts Diff: the engine's per-file texts, else the changes collected from the session's
// messages up to `mark` (a failed read counts as none), as line diffs relative to `folder`.
void start_session_diff_request(quelvarine::BlockingClient client, std::string session_id,
                                std::string folder, std::optional<std::string> mark,
                                AppMessageSender sender);

// Posts Git with the outcome of `action` in `folder`.
void start_git_worker(std::string folder, GitAction action, std::uint64_t request,
                      std::optional<ReplySlot> reply, AppMessageSender sender);

}  // namespace app
