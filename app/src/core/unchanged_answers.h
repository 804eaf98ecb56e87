#pragma once
// The answers of a reload that hold what the model already holds (the waiting requests, a
// session's todos and changes, asked for again when a session opens): handling one changes
// nothing the window shows, so the window is not drawn again for it, and a long session's rows
// are not all made again for nothing.
#include "app/src/messages/app_message.h"

namespace app {

struct Root;

// Whether handling `message` now would leave all that the window shows as it is: it holds what
// the model holds, or it only ends bookkeeping no view reads (a load of waiting requests).
bool answer_changes_nothing(const Root& root, const AppMessage& message);

}  // namespace app
