/*
 * Queues permission-mode changes per session and keeps reloads of waiting requests from
 * overlapping. A chosen mode changes the model at once and joins its session's queue, whose front
 * is the one on its way; finish_mode_send removes that front and sends the next. The pending load
 * uses two flags instead of a queue, and its finish must be reported or no later load starts.
 */
#include "app/src/core/session_requests.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/root_command.h"
#include "app/src/work/engine_catalogue_requests.h"
#include "app/src/work/pending_load_request.h"
#include "app/src/work/permission_mode_request.h"

#include <deque>

namespace app {

namespace {

// Sends the first mode waiting for the session; one the engine can no longer be asked about goes
// back as a refusal would, and the next one is tried.
void send_next_mode(Root& root, const std::string& session) {
  auto& sends = root.sessions.mode_sends;
  // The lookup is repeated each round because the body may erase the entry, which ends the loop.
  for (auto it = sends.find(session); it != sends.end(); it = sends.find(session)) {
    const ModeSend next = it->second.front();
    if (auto client = client_for_session(root, session)) {
      start_permission_mode_request(std::move(*client), session, next.mode, next.previous,
                                    root.sender);
      // The sent mode stays at the front, so later choices see a queue that is not empty and wait.
      return;
    }
    root.model.revert_failed_mode(session, next.mode, next.previous);
    it->second.pop_front();
    if (it->second.empty()) sends.erase(it);
  }
}

}  // namespace

json::Value set_permission_mode(Root& root, quelvarine::blocking::PermissionMode mode) {
  AppModel& model = root.model;
  if (!model.active_session_id) {
    model.default_permission_mode = mode;
    model.rebuild_active_session_view();
    return ok_result();
  }
  const std::string session = *model.active_session_id;
  // Checked before the model changes, so a refusal leaves the shown mode as it was.
  if (!client_for_session(root, session)) return error_result("server not ready");
  const auto previous = model.set_session_permission_mode(session, mode);
  std::deque<ModeSend>& waiting = root.sessions.mode_sends[session];
  waiting.push_back({mode, previous});
  // A size of one means nothing was on its way. With a second mode chosen before the first is
  // answered, the size is two and the second waits for finish_mode_send.
  if (waiting.size() == 1) send_next_mode(root, session);
  return ok_result();
}

void finish_mode_send(Root& root, const std::string& session) {
  auto& sends = root.sessions.mode_sends;
  const auto it = sends.find(session);
  // Forgetting a deleted session erases its queue, so a late answer can find none.
  if (it == sends.end()) return;
  it->second.pop_front();
  if (it->second.empty()) {
    sends.erase(it);
    return;
  }
  send_next_mode(root, session);
}

json::Value set_permission_mode_keeping_default(Root& root,
                                                quelvarine::blocking::PermissionMode mode) {
  const auto kept = root.model.default_permission_mode;
  json::Value result = set_permission_mode(root, mode);
  // Put back whatever the call did, since without an active session it writes the default itself.
  root.model.default_permission_mode = kept;
  return result;
}

void load_pending_requests(Root& root) {
  CardsState& cards = *root.view.cards;
  if (!root.blocking || root.model.projects.empty()) return;
  if (cards.pending_load_running) {
    // A flag, not a count: three calls during one load lead to a single further load.
    cards.pending_load_again = true;
    return;
  }
  std::vector<quelvarine::BlockingClient> clients;
  for (const auto& project : root.model.projects)
    clients.push_back(root.blocking->with_directory(project.path));
  std::optional<ActiveSessionClient> active;
  if (const auto& id = root.model.active_session_id)
    if (auto client = client_for_session(root, *id))
      active = ActiveSessionClient{*id, std::move(*client)};
  cards.pending_load_running = true;
  start_session_pending_request(std::move(clients), std::move(active), root.sender);
}

void finish_pending_load(Root& root) {
  CardsState& cards = *root.view.cards;
  cards.pending_load_running = false;
  if (!cards.pending_load_again) return;
  // Both flags are cleared before the call, which would otherwise only mark another load or repeat
  // without end.
  cards.pending_load_again = false;
  load_pending_requests(root);
}

void note_stream_connected(Root& root) {
  // What the engine told of while the stream was away (a session made, a request asked) reached
  // no one: each is read again.
  request_session_list(root);
  load_pending_requests(root);
}

void read_what_events_missed(Root& root) {
  note_stream_connected(root);
  load_active_transcript(root);
}

}  // namespace app
