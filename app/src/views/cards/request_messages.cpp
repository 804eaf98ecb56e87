/*
 * Applies what workers report about waiting requests and permission modes to the model, and queues
 * a notice where an answer or a mode change failed.
 */
#include "app/src/views/cards/request_messages.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/root.h"
#include "app/src/core/session_requests.h"
#include "app/src/model/permission_mode_label.h"
#include "app/src/model/worker_results.h"

#include <fmt/format.h>

namespace app {

void handle_message(Root& root, message::Permissions& m) {
  root.model.apply_permission_requests(m.requests);
}

void handle_message(Root& root, message::Questions& m) {
  root.model.apply_question_requests(m.requests);
}

void handle_message(Root& root, message::Todos& m) {
  apply_session_todos(root.model, m.session_id, m.todos);
}

void handle_message(Root& root, message::PendingLoaded&) { finish_pending_load(root); }

void handle_message(Root& root, message::ReplyFailed& m) {
  // The reload brings the request back; the notice says why its card returned.
  root.view.cards->queued_notice = fmt::format("Your answer did not reach the engine: {}", m.error);
  load_pending_requests(root);
}

// Success and failure both end in finish_mode_send, so a send is closed either way.
void handle_message(Root& root, message::ModeSet& m) { finish_mode_send(root, m.session_id); }

// The old mode is put back before the send is finished. The notice appears only if the session is
// the active one, as it does not name the session.
void handle_message(Root& root, message::ModeFailed& m) {
  root.model.revert_failed_mode(m.session_id, m.failed, m.previous);
  finish_mode_send(root, m.session_id);
  if (root.model.active_session_id == m.session_id)
    root.view.cards->queued_notice =
        fmt::format("Could not switch to {}", permission_mode_label(m.failed));
}

}  // namespace app
