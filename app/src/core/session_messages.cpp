#include "app/src/core/session_messages.h"

#include "app/src/core/feature_wiring.h"
#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/model/root_command.h"
#include "app/src/model/session_edits.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/worker_results.h"
#include "app/src/terminal/terminal_state.h"

namespace app {

namespace {

void answer(ReplySlot& reply, json::Value result) { (void)reply.send(std::move(result)); }

void clear_if(std::optional<std::string>& slot, const std::string& id) {
  if (slot == id) slot.reset();
}

void clear_if(std::optional<SessionFieldEdit>& edit, const std::string& id) {
  if (edit && edit->session_id == id) edit.reset();
}

}  // namespace

void handle_message(Root& root, message::Renamed& m) {
  if (!m.ok) drop_pending_title(root.model, m.session_id);
  request_session_list(root);
}

void handle_message(Root& root, message::Deleted& m) {
  auto node = root.sessions.deleting.extract(m.session_id);
  // A worktree git refused to remove keeps its record, so that a later try can still find it.
  const bool worktree_removed = !node.empty() && node.mapped() && !m.worktree_kept;
  if (m.ok) forget_deleted_session(root, m.session_id, worktree_removed);
  request_session_list(root);
}

void handle_message(Root& root, message::Forked& m) {
  if (!m.session) {
    root.view.notice_to_show = m.session.error();
    answer(m.reply, error_result(m.session.error()));
  } else {
    add_made_session(root.model, *m.session);
    note_session_list_newer(root);
    if (root.model.active_session_id != m.session->id) open_session(root, m.session->id);
    answer(m.reply, ok_result());
  }
  request_session_list(root);
}

void handle_message(Root& root, message::Reverted& m) {
  if (!m.outcome) {
    root.view.notice_to_show = m.outcome.error();
    answer(m.reply, error_result(m.outcome.error()));
    return;
  }
  if (auto session = blocking::read_blocking_session_value(*m.outcome))
    root.model.apply_revert(m.session_id, session->revert);
  if (m.prompt) {
    put_back_rewound_prompt(root.model, m.session_id,
                            ComposerDraft{std::move(*m.prompt), std::move(m.attachments)});
  } else {
    take_back_rewound_prompt(root.model, m.session_id);
  }
  load_active_transcript(root);
  answer(m.reply, ok_result());
}

void forget_deleted_session(Root& root, const std::string& session_id, bool drop_worktree) {
  // Dropped as the pane's own restart drops it, so its shell ends with it; a paste still waiting
  // for the clipboard then finds no shell under the key and is refused.
  root.terminal->sessions.erase(session_id);
  if (drop_worktree) (void)forget_session_worktree(root.model, session_id);
  const ForgetResult gone = forget_session(root.model, session_id);
  if (gone.successor) open_session(root, *gone.successor);
  // Once the successor is active, so that the browser shows its tabs before the deleted one's
  // close.
  publish_session_deleted(root, session_id);
  root.transcript_limits.erase(session_id);
  SessionControls& controls = root.sessions;
  // The modes still waiting to go would be sent for a session the engine no longer has.
  controls.mode_sends.erase(session_id);
  clear_if(controls.renaming, session_id);
  clear_if(controls.delete_confirm, session_id);
  clear_if(controls.row_menu, session_id);
  clear_if(controls.group_name, session_id);
  save_state(root);
}

void on_session_deleted_event(Root& root, const std::string& session_id) {
  if (root.sessions.deleting.contains(session_id)) return;
  // Forgotten already (our own delete, answered before its event came, or a list that told it
  // gone): a worktree kept then keeps its record.
  if (root.model.forgotten_sessions.contains(session_id)) return;
  // One the sidebar does not list (a list left it out) still has its terminal and tabs to end.
  forget_deleted_session(root, session_id, true);
}

}  // namespace app
