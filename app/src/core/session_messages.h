#pragma once
// What comes back from the session workers: renames, deletes, forks and rewinds; and forgetting a
// session the engine has deleted.
#include "app/src/core/message_frame.h"

#include <string>

namespace app {

void handle_message(Root& root, message::Renamed& m);
void handle_message(Root& root, message::Deleted& m);
void handle_message(Root& root, message::Forked& m);
void handle_message(Root& root, message::Reverted& m);

// Drops every trace of the session from the root and the model (its terminal, whose shell ends,
// its browser tabs, and the modes still waiting to be sent for it among them) and opens the
// session that takes its place. The saved worktree record goes only with `drop_worktree`: a
// worktree kept on disk keeps its record.
void forget_deleted_session(Root& root, const std::string& session_id, bool drop_worktree);
// The engine's "session.deleted": a delete of ours still waiting for its answer is finished by
// Deleted, once the worktree is dealt with, and one already forgotten is left alone; any other
// is forgotten here.
void on_session_deleted_event(Root& root, const std::string& session_id);

}  // namespace app
