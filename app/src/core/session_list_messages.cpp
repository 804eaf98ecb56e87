#include "app/src/core/session_list_messages.h"

#include "app/src/core/root.h"

namespace app {

void handle_message(Root& root, message::Sessions& m) {
  // A new session's starter reads this list once its session is made, and it may land after
  // sessions made since: those stay. A session the list lacks for being gone is told by its own
  // event.
  apply_new_session_list(root, m.sessions);
}

void handle_message(Root& root, message::SessionsListed& m) { apply_listed_sessions(root, m); }

}  // namespace app
