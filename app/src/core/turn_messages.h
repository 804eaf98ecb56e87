#pragma once
// Results of the composer's workers: a turn stopped, a retry, a prompt or command refused, and
// the steps of a new session (its worktree, the session, its first prompt or its opening).
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::Stopped& m);
void handle_message(Root& root, message::RetryFailed& m);
void handle_message(Root& root, message::CommandFailed& m);
void handle_message(Root& root, message::PromptFailed& m);
void handle_message(Root& root, message::WorktreeMade& m);
void handle_message(Root& root, message::SessionMade& m);
void handle_message(Root& root, message::Started& m);
void handle_message(Root& root, message::StartFailed& m);

}  // namespace app
