#pragma once
// Each module that owns a kind of AppMessage declares its handling as
// `void handle_message(Root&, message::Kind&)` in its own header, listed in
// wiring/message_handlers.h; the handling changes the root, and the loop's refresh and repaint
// follow.
#include "app/src/messages/app_message.h"

namespace app {

struct Root;

}  // namespace app
