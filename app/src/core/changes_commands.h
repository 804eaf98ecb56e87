#pragma once
// The root's side of the changes pane: the active session's changes loaded in the background,
// git requests started and their outcomes applied, review comments added, removed and sent. The
// work is changes_feature.h's; these hand it the pane's frame.
#include "app/src/core/changes_feature.h"
#include "app/src/core/command_frame.h"
#include "app/src/core/message_frame.h"

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Starts the active session's changes load when they are due and none runs.
void load_active_session_changes(Root& root, ChangesRead when = ChangesRead::Now);
// While the changes pane shows: a status read when the working folder changed.
void refresh_git_status(Root& root);
// The active session went idle while the changes pane shows: what it did may have changed the
// working tree, so its status is read again.
void git_status_after_idle(Root& root, const json::Value& event);
// The same for session `idle_session` going idle.
void git_status_after_session_idle(Root& root, std::string_view idle_session);
// The pane was asked for: its session's changes load again, and the status is read.
void show_changes_pane(Root& root);

// The pane's start_git_request in the root's frame.
std::optional<std::string> start_git_request(Root& root, std::optional<GitAction> action,
                                             std::optional<ReplySlot> reply);
void handle_message(Root& root, message::Diff& m);
void handle_message(Root& root, message::Git& m);
void handle_message(Root& root, message::ReviewSent& m);

json::Value run_command(CommandFrame& f, command::GitCommit& c);
json::Value run_command(CommandFrame& f, command::GitPush& c);
json::Value run_command(CommandFrame& f, command::RefreshGitStatus& c);
json::Value run_command(CommandFrame& f, command::AddReviewComment& c);
json::Value run_command(CommandFrame& f, command::RemoveReviewComment& c);
json::Value run_command(CommandFrame& f, command::SendReview& c);

}  // namespace app
