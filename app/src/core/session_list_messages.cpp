#include "app/src/core/session_list_messages.h"

#include "app/src/core/root.h"

#include <algorithm>
#include <vector>

namespace app {

void handle_message(Root& root, message::Sessions& m) {
  // A new session's starter reads this list once its session is made, and it may land after
  // sessions made since: those stay. A session the list lacks for being gone is told by its own
  // event.
  AppModel& model = root.model;
  std::vector<SessionEntry> unlisted;
  for (const SessionEntry& e : model.sessions)
    if (std::ranges::find(m.sessions, e.id, &blocking::Session::id) == m.sessions.end())
      unlisted.push_back(e);
  model.apply_session_list(m.sessions);
  if (!unlisted.empty()) {
    for (SessionEntry& e : unlisted)
      if (!model.forgotten_sessions.contains(e.id)) model.sessions.push_back(std::move(e));
    model.refresh_session_list();
  }
  note_session_list_newer(root);
}

void handle_message(Root& root, message::SessionsListed& m) {
  apply_listed_sessions(root, m.sessions);
}

}  // namespace app
