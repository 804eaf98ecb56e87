#pragma once
// Commands that come from outside the window (the session starter's opening of a new session, an
// automation caller): run in the window as a person's would be, each answering its caller's
// slot once. A command whose result comes later from a worker (fork, rewind, undo, a history
// search on the engine) takes the slot and is answered when that result is applied; every other
// is answered with its result at once, after the root's refresh.
#include "app/src/messages/app_message.h"

namespace app {

void run_automation(Root& root, message::Automation& m, ui::Window& window, ui::Context<Root>& cx);

}  // namespace app
