/*
 * Opens, closes and fills the split view beside the active session. Opening loads messages only
 * when show_in_split reports a change, and each answer comes back through apply_split_answer,
 * which may start one more load.
 */
#include "app/src/core/split_view.h"

#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/worker_results.h"
#include "app/src/work/transcript_loader.h"

namespace app {

json::Value run_command(CommandFrame& f, command::OpenSplit& c) {
  Root& root = f.root;
  root.sessions.row_menu.reset();
  root.model.split.docked = false;
  auto changed = show_in_split(root.model, c.session_id);
  if (!changed) return error_result(std::move(changed.error()));
  if (*changed) load_split_session(root);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CloseSplit&) {
  close_split_view(f.root.model);
  return ok_result();
}

void load_split_session(Root& root) {
  const auto& id = root.model.split.session_id;
  if (!id) return;
  auto client = client_for_session(root, *id);
  if (!client) return;
  // Begun only once a client exists, so an early return never leaves a load marked as running.
  if (!root.sessions.split_load.begin_transcript_load(*id)) return;
  start_session_messages_request(*client, *id, kSplitMessageLimit, root.sender);
}

void apply_split_answer(Root& root, const std::string& session_id,
                        const std::optional<json::Value>& messages) {
  // A read that failed leaves what the split view shows as it was.
  if (messages) apply_split_transcript(root.model, session_id, *messages);
  // Finished for a failed read too, or the tracker would still count the load as under way.
  if (root.sessions.split_load.finish_transcript_load(session_id).again) load_split_session(root);
}

}  // namespace app
