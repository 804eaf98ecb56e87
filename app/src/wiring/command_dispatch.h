#pragma once
// The command table's switch over every feature's handlers, and a command run from the window
// around it: the browser follows the active session, the notice and the refusal show once, the
// state is refreshed and the ticker keeps pace.
#include "app/src/core/command_frame.h"

namespace app {

json::Value dispatch_kind(CommandFrame& frame, RootCommand& command);
void run_in_window(Root& root, RootCommand command, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
