#pragma once
// Applying one application message to the root, kind by kind (the dispatch over every
// feature's handlers is in wiring/handle_app_message.cpp).
#include "app/src/messages/app_message.h"

namespace app {

struct Root;

// Whether the message may have changed what the window shows (else it is not drawn again).
bool handle_app_message(Root& root, AppMessage message);

}  // namespace app
