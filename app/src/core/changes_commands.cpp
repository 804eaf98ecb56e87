/*
 * Connects the changes pane to the root: commands, engine events and worker messages enter here
 * and reach the pane's functions inside a frame built from the root. A git request has two halves:
 * a worker is started, and the Git message it sends back is applied, the root refreshed and a
 * waiting caller answered. Review comments change the model directly, and sending them turns them
 * into a prompt for the active session.
 */
#include "app/src/core/changes_commands.h"

#include "app/src/core/changes_feature.h"
#include "app/src/core/feature_frame.h"
#include "app/src/core/notices.h"
#include "app/src/core/prompt_send.h"
#include "app/src/core/root.h"
#include "app/src/model/review_comments.h"
#include "ui/src/ui.h"

namespace app {
namespace {

// Runs one of the pane's handlers in the root's frame, then does what it asked of the window.
template <typename Handler>
decltype(auto) in_changes_frame(Root& root, Handler&& handler) {
  // The engine pointer is null while the root has no client; load_session_changes then starts
  // nothing.
  ChangesFrame frame{root.model, root.blocking ? &*root.blocking : nullptr, root.sender};
  return run_and_carry_out(root, *root.changes, frame, std::forward<Handler>(handler));
}

// The command's answer: a refusal is also shown, as a failure.
json::Value git_command(CommandFrame& f, std::optional<GitAction> action) {
  if (auto refused = start_git_request(f.root, std::move(action), take_reply(f.reply))) {
    show_error_notice(f.root, *refused, f.cx);
    return error_result(*refused);
  }
  f.cx.notify();
  return ok_result();
}

}  // namespace

void load_active_session_changes(Root& root, ChangesRead when) {
  in_changes_frame(root,
                   [when](ChangesState& c, ChangesFrame& f) { load_session_changes(c, f, when); });
}

void refresh_git_status(Root& root) {
  if (root.model.panes.right != "diff") return;
  // The folder is recorded when a read is requested, not when it is answered, so repeated
  // refreshes do not pile up reads while the first is still out.
  if (git_status_read_for(*root.changes, root.model)) return;
  (void)start_git_request(root, std::nullopt, std::nullopt);
}

void git_status_after_idle(Root& root, const json::Value& event) {
  const json::Value* type = event.find("type");
  if (!type || !type->is_string()) return;
  const json::Value* status = event.pointer("/properties/status/type");
  // Two events mean idle: "session.idle" by its type alone, and "session.status" when its nested
  // status type is "idle". A "session.status" with any other nested type ends at the check below.
  const bool idle =
      type->as_string() == "session.idle" || (type->as_string() == "session.status" && status &&
                                              status->is_string() && status->as_string() == "idle");
  const json::Value* session = event.pointer("/properties/sessionID");
  if (!idle || !session || !session->is_string()) return;
  git_status_after_session_idle(root, session->as_string());
}

void git_status_after_session_idle(Root& root, std::string_view idle_session) {
  // Unlike refresh_git_status, this reads again even when the folder is unchanged, but only for
  // the active session.
  if (idle_session.empty() || root.model.active_session_id != idle_session ||
      root.model.panes.right != "diff")
    return;
  (void)start_git_request(root, std::nullopt, std::nullopt);
}

void show_changes_pane(Root& root) {
  // Without the stale mark, a session whose changes were read before would be skipped by the load
  // below. If a load is already running, the mark stays for a later call.
  if (root.model.active_session_id) root.model.diff_stale.insert(*root.model.active_session_id);
  load_active_session_changes(root);
  (void)start_git_request(root, std::nullopt, std::nullopt);
}

std::optional<std::string> start_git_request(Root& root, std::optional<GitAction> action,
                                             std::optional<ReplySlot> reply) {
  // The two-argument lambda selects the pane's own overload, which returns a sentence when it
  // refuses and nothing otherwise.
  return in_changes_frame(root, [&](ChangesState& c, ChangesFrame& f) {
    return start_git_request(c, f, std::move(action), std::move(reply));
  });
}

void handle_message(Root& root, message::Diff& m) {
  in_changes_frame(root, [&](ChangesState& c, ChangesFrame& f) { apply_session_changes(c, f, m); });
}

void handle_message(Root& root, message::Git& m) {
  json::Value result = in_changes_frame(
      root, [&](ChangesState& c, ChangesFrame& f) { return apply_git_answer(c, f, m); });
  // The refresh comes before the answer, so the caller is not told of a result the root has yet to
  // take in.
  refresh_state(root);
  if (m.reply) (void)m.reply->send(std::move(result));
}

void handle_message(Root& root, message::ReviewSent& m) {
  // The message carries the comments as they were when sent, so the model's list is compared with
  // those and not simply cleared.
  drop_sent_review_comments(root.model, m.session_id, m.comments);
}

json::Value run_command(CommandFrame& f, command::GitCommit& c) {
  return git_command(f, git_action::Commit{c.message});
}

json::Value run_command(CommandFrame& f, command::GitPush&) {
  return git_command(f, git_action::Push{});
}

json::Value run_command(CommandFrame& f, command::RefreshGitStatus&) {
  // No action stands for a plain status read.
  return git_command(f, std::nullopt);
}

json::Value run_command(CommandFrame& f, command::AddReviewComment& c) {
  auto added = add_review_comment(f.root.model, c.file, c.comment, c.line, c.side != 0);
  if (!added) return error_result(added.error());
  f.root.dirty = true;
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::RemoveReviewComment& c) {
  auto removed = remove_review_comment(f.root.model, c.comment);
  if (!removed) return error_result(removed.error());
  f.root.dirty = true;
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SendReview&) {
  Root& root = f.root;
  // A root without an engine client gets the same refusal as one without an active session.
  auto scoped = root.blocking ? active_session_client(root) : std::nullopt;
  if (!scoped) return error_result("no active session");
  auto& [client, session_id] = *scoped;
  const auto it = root.model.review_comments.find(session_id);
  if (it == root.model.review_comments.end() || it->second.empty())
    return error_result("no review comments");
  // The comments stay until the engine took the prompt, so a failed send loses none of them.
  std::vector<ReviewComment> sent = it->second;
  // A session with no diff in the model still sends its comments, with an empty file list for the
  // prompt.
  const auto files = root.model.session_diffs.find(session_id);
  std::string prompt = review_prompt(
      sent, files == root.model.session_diffs.end() ? std::vector<DiffFileEntry>{} : files->second);
  root.changes->pending_comment.reset();
  submit_prompt(root, std::move(client), session_id, std::move(prompt), {}, take_reply(f.reply),
                [sender = root.sender, session_id, sent = std::move(sent)] {
                  // The callback owns copies of all it needs, as it may run after this command has
                  // returned. It changes no root state itself: the ReviewSent handler drops the
                  // comments.
                  send_app_message(sender, message::ReviewSent{session_id, sent});
                });
  f.cx.notify();
  return ok_result();
}

}  // namespace app
