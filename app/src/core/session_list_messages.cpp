#include "app/src/core/session_list_messages.h"

#include "app/src/core/root.h"

namespace app {

void handle_message(Root& root, message::Sessions& m) {
  root.model.apply_session_list(m.sessions);
  note_session_list_newer(root);
}

void handle_message(Root& root, message::SessionsListed& m) {
  apply_listed_sessions(root, m.sessions);
}

}  // namespace app
