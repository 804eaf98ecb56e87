#pragma once
// What comes back about the requests waiting for the person: the reloaded lists, the active
// session's todos, the end of a reload, a reply the engine refused, and a mode change taken or
// refused.
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::Permissions& m);
void handle_message(Root& root, message::Questions& m);
void handle_message(Root& root, message::Todos& m);
void handle_message(Root& root, message::PendingLoaded& m);
void handle_message(Root& root, message::ReplyFailed& m);
void handle_message(Root& root, message::ModeSet& m);
void handle_message(Root& root, message::ModeFailed& m);

}  // namespace app
