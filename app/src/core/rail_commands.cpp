/*
 * Runs the rail's commands and takes in the answers to its requests. compact_session notes the
 * session in compacting_session and starts the request; the Compacted message for that session
 * clears the note, which lets the next compaction begin. Opening the context part forgets the
 * rail's folder, and a Rail message is accepted only while it matches the folder noted there.
 */
#include "app/src/core/rail_commands.h"

#include "app/src/core/catalogue_messages.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/step_lookups.h"
#include "app/src/work/rail_requests.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

struct CompactionModel {
  std::string provider, model;
};

// The model of the session's newest agent message, else the session's chosen model text.
std::optional<CompactionModel> compaction_model(const AppModel& model, const std::string& id) {
  // Read from the newest message back; agent messages without a provider id are passed over.
  if (auto it = model.message_infos.find(id); it != model.message_infos.end())
    for (auto info = it->second.rbegin(); info != it->second.rend(); ++info)
      if (info->role == "assistant" && !info->provider_id.empty())
        return CompactionModel{info->provider_id, info->model_id};
  const std::optional<std::string> text = model.effective_session_model();
  if (!text) return std::nullopt;
  // Split at the first slash: "a/b/c" gives provider "a" and model "b/c". Text without a slash
  // gives no model.
  const std::size_t slash = text->find('/');
  if (slash == std::string::npos) return std::nullopt;
  return CompactionModel{text->substr(0, slash), text->substr(slash + 1)};
}

}  // namespace

std::expected<void, std::string> compact_session(Root& root) {
  if (!root.model.active_session_id) return std::unexpected("no session is open");
  const std::string id = *root.model.active_session_id;
  // One compaction at a time for all sessions together, not one for each.
  if (root.rail->compacting_session) return std::unexpected("a compaction is already under way");
  if (session_is_running(root.model, id))
    return std::unexpected("wait for the turn to finish, then compact");
  auto chosen = compaction_model(root.model, id);
  if (!chosen) return std::unexpected("there is no model to compact with");
  auto client = client_for_session(root, id);
  if (!client) return std::unexpected("not connected to the server");
  // Set after the last refusal: set earlier, a failed check would leave it standing and block
  // later compactions.
  root.rail->compacting_session = id;
  start_compact_request(std::move(*client), id, std::move(chosen->provider),
                        std::move(chosen->model), root.sender);
  return {};
}

json::Value run_command(CommandFrame& f, command::SetRailVisible& c) {
  f.root.model.panes.rail = c.visible;
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::CompactSession&) {
  if (auto started = compact_session(f.root); !started)
    return error_result(std::move(started.error()));
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SetContextExpanded& c) {
  // Every opening asks the engine again for the folder's compaction setting.
  if (c.expanded && !f.root.rail->context_open) f.root.rail->folder.reset();
  // Updated after the test above, which needs the old value to tell an opening from a repeated
  // command.
  f.root.rail->context_open = c.expanded;
  f.cx.notify();
  return ok_result();
}

void handle_message(Root& root, message::Rail& m) {
  // An answer for another folder, or one that arrives while no folder is noted, is dropped.
  if (!root.rail->folder || !same_folder(*root.rail->folder, m.info.folder)) return;
  root.rail->info = std::move(m.info);
}

void handle_message(Root& root, message::Compacted& m) {
  // A result for another session leaves the note alone, though its notice is still shown.
  if (root.rail->compacting_session == m.session_id) root.rail->compacting_session.reset();
  root.view.notice_to_show = m.outcome ? std::string("Session compacted")
                                       : fmt::format("Compacting failed: {}", m.outcome.error());
  root.dirty = true;
}

}  // namespace app
