#pragma once
// The changes pane's two workers: the session's changed files from the engine, and one git
// request in a folder. Each posts one message.
#include "app/src/messages/app_message.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace app {

// The largest file read to find where an edit stands in it now, or to take its real change from
// git; a larger one keeps what the engine or the edit said.
inline constexpr std::size_t kAnchoredFileLimit = 16 << 20;

// A file of the session as it is now, read to anchor its edits; a relative path is taken within
// the folder. Only a regular file is read, without waiting: an edit step can name a FIFO or a
// device, which would hold or fill the worker. None for anything else.
std::optional<std::string> read_session_file(const std::string& folder, const std::string& file);

// Posts Diff: the engine's per-file texts, else the changes collected from the session's
// messages up to `mark` (a failed read counts as none), each file's texts taken from git where
// it holds them, as line diffs relative to `folder`. The read starts after `settle`: what a
// session changes comes in bursts, and a read of the whole session started at each change of a
// burst would be out of date at once.
void start_session_diff_request(quelvarine::BlockingClient client, std::string session_id,
                                std::string folder, std::optional<std::string> mark,
                                AppMessageSender sender,
                                std::chrono::milliseconds settle = std::chrono::milliseconds(0));

// Posts Git with the outcome of `action` in `folder`.
void start_git_worker(std::string folder, GitAction action, std::uint64_t request,
                      std::optional<ReplySlot> reply, AppMessageSender sender);

}  // namespace app
