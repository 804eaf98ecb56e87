#pragma once
// The engine's start, answered or failed: what every feature asks of a fresh engine.
#include "app/src/core/message_frame.h"

namespace app {

void handle_message(Root& root, message::ServerReady& m);
void handle_message(Root& root, message::ServerFailed& m);

}  // namespace app
