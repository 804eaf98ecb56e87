#pragma once
// The engine's session list as its workers answer: the whole list, and the sessions listed for
// the sidebar.
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::Sessions& m);
void handle_message(Root& root, message::SessionsListed& m);

}  // namespace app
