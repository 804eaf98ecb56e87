/*
 * Starts a fork, a rewind or the undo of a rewind for the active session. The three command
 * handlers pass the whole command to `fork_rewind_undo`, which checks the model, gets a client and
 * hands the reply slot and the needed data to a request. An ok result means only that the request
 * was started. Each refusal returns before the reply slot is taken, so the slot is then still the
 * caller's.
 */
#include "app/src/core/fork_rewind_commands.h"

#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/text.h"
#include "app/src/work/fork_rewind_requests.h"

#include <algorithm>

namespace app {

namespace {

// The shown transcript, when the message is in it: the worker then needs no load.
std::optional<std::vector<TranscriptMessage>> shown_messages_with(const AppModel& model,
                                                                  const std::string& id) {
  if (std::ranges::find(model.transcript, id, &TranscriptMessage::id) == model.transcript.end())
    return std::nullopt;
  // Returned as a copy, so the request keeps its own messages whatever happens to the model's
  // transcript meanwhile.
  return model.transcript;
}

}  // namespace

std::expected<std::string, std::string> fork_title(const AppModel& model) {
  if (!model.active_session_id) return std::unexpected("no active session");
  auto it = std::ranges::find(model.sessions, *model.active_session_id, &SessionEntry::id);
  // A session missing from the list and one with a blank title both end up as "Session (fork)"; a
  // title "Notes" gives "Notes (fork)".
  std::string title = it == model.sessions.end() ? "" : std::string(trim_unicode(it->title));
  if (title.empty()) title = "Session";
  return title + " (fork)";
}

std::optional<std::string> rewind_check(const AppModel& model) {
  if (!model.active_session_id) return "no active session";
  if (session_turn_runs(model, *model.active_session_id))
    return "the session is still running; stop it first";
  return std::nullopt;
}

json::Value fork_rewind_undo(Root& root, const RootCommand& command,
                             std::optional<ReplySlot>& reply) {
  const AppModel& model = root.model;
  // Empty when no session is active. A fork or rewind looks for its client before checking that,
  // so without a client it answers "server not ready" rather than "no active session".
  const std::string id = model.active_session_id.value_or("");
  // An undo names what stops it in the session first, then whether the engine is there.
  if (holds_alternative<command::UndoRewind>(command))
    if (auto refused = rewind_check(model)) return error_result(std::move(*refused));
  auto client = client_for_session(root, id);
  if (!client) return error_result("server not ready");
  if (const auto* fork = get_if<command::ForkSession>(&command)) {
    auto title = fork_title(model);
    if (!title) return error_result(std::move(title.error()));
    ForkWork work{take_reply(reply), id, std::move(*title), fork->message_id, std::nullopt};
    // Messages stay unset both for a fork that names no message and for one whose message is not
    // in the shown transcript.
    if (fork->message_id) work.messages = shown_messages_with(model, *fork->message_id);
    start_fork_request(std::move(*client), std::move(work), root.sender);
    return ok_result();
  }
  if (const auto* rewind = get_if<command::Rewind>(&command)) {
    // Only a rewind and its undo are refused while a turn runs; a fork has no such check.
    if (auto refused = rewind_check(model)) return error_result(std::move(*refused));
    RewindWork work{take_reply(reply), id, rewind->message_id,
                    shown_messages_with(model, rewind->message_id)};
    start_rewind_request(std::move(*client), std::move(work), root.sender);
    return ok_result();
  }
  if (holds_alternative<command::UndoRewind>(command)) {
    // `rewind_check` has already passed for an undo, so `id` names the active session here.
    if (!model.revert_points.contains(id)) return error_result("nothing to undo");
    start_undo_rewind_request(std::move(*client), take_reply(reply), id, root.sender);
    return ok_result();
  }
  return error_result("not a fork or rewind");
}

json::Value run_command(CommandFrame& f, command::ForkSession&) {
  return fork_rewind_undo(f.root, f.whole, f.reply);
}

json::Value run_command(CommandFrame& f, command::Rewind&) {
  return fork_rewind_undo(f.root, f.whole, f.reply);
}

json::Value run_command(CommandFrame& f, command::UndoRewind&) {
  return fork_rewind_undo(f.root, f.whole, f.reply);
}

}  // namespace app
