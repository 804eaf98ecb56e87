#pragma once
// Applying one application message to the root, kind by kind.
#include "app/src/core/app_message.h"

namespace app {

struct Root;

void handle_app_message(Root& root, AppMessage message);

}  // namespace app
