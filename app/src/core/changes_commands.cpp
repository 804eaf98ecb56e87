#include "app/src/core/changes_commands.h"

#include "app/src/core/catalogue_messages.h"
#include "app/src/core/changes_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/prompt_send.h"
#include "app/src/core/root.h"
#include "app/src/model/review_comments.h"
#include "app/src/model/starter_prompts.h"
#include "app/src/model/worker_results.h"
#include "app/src/work/changes_workers.h"
#include "app/src/work/git_commands.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace app {
namespace {

bool is_commit_or_push(const GitAction& a) {
  return !std::holds_alternative<git_action::Status>(a);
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

// git's words for a failure it is known for, and what a person makes of them.
struct KnownGitFailure {
  bool push;
  std::initializer_list<std::string_view> signs;
  std::string_view sentence;
};
constexpr std::string_view kNoRepositoryThere =
    "The remote's address leads to no repository. Check it with git remote -v.";
constexpr std::string_view kRejected =
    "The remote has commits this branch lacks. Pull them, then push again.";
constexpr std::string_view kNoSignIn =
    "The remote wants a sign-in git cannot ask for here. Set up a credential helper or an SSH "
    "key, then push again.";
constexpr std::string_view kUnreachable =
    "The remote cannot be reached. Check its address and the network, then push again.";
const KnownGitFailure kKnownGitFailures[] = {
    {true, {"No configured push destination", "No such remote", kNoRemoteToPush}, kNoRemoteToPush},
    {true, {"does not appear to be a git repository"}, kNoRepositoryThere},
    {true, {"cannot push a detached HEAD"}, kDetachedHeadPush},
    {true, {"[rejected]", "non-fast-forward", "fetch first"}, kRejected},
    {true,
     {"Authentication failed", "could not read Username", "could not read Password",
      "terminal prompts disabled", "Permission denied"},
     kNoSignIn},
    {true,
     {"Could not resolve host", "Connection refused", "Connection timed out", "unable to access"},
     kUnreachable},
    {false,
     {"nothing to commit", "nothing added to commit"},
     "Nothing to commit: the working tree is clean."},
};

}  // namespace

std::string changes_working_folder(const AppModel& model) {
  if (model.active_session_id) {
    const std::string& id = *model.active_session_id;
    if (auto it = model.worktrees.find(id);
        it != model.worktrees.end() && !it->second.directory.empty())
      return it->second.directory;
    for (const SessionEntry& s : model.sessions)
      if (s.id == id && !s.directory.empty()) return s.directory;
  }
  return model.active_project;
}

void load_active_session_changes(Root& root) {
  AppModel& model = root.model;
  if (root.changes->changes_loading || !root.blocking || !model.active_session_id) return;
  const std::string id = *model.active_session_id;
  if (!model.diff_stale.erase(id) && model.session_diffs.contains(id)) return;
  std::optional<std::string> mark;
  if (auto revert = model.revert_points.find(id); revert != model.revert_points.end())
    mark = revert->second.message_id;
  const std::string folder = changes_working_folder(model);
  root.changes->changes_loading = true;
  start_session_diff_request(root.blocking->with_directory(folder), id, folder, std::move(mark),
                             root.sender);
}

void refresh_git_status(Root& root) {
  if (root.model.panes.right != "diff") return;
  const std::string folder = changes_working_folder(root.model);
  if (root.changes->git_status_folder && same_folder(*root.changes->git_status_folder, folder))
    return;
  (void)start_git_request(root, std::nullopt, std::nullopt);
}

void git_status_after_idle(Root& root, const json::Value& event) {
  const json::Value* type = event.find("type");
  if (!type || !type->is_string()) return;
  const json::Value* status = event.pointer("/properties/status/type");
  const bool idle =
      type->as_string() == "session.idle" || (type->as_string() == "session.status" && status &&
                                              status->is_string() && status->as_string() == "idle");
  const json::Value* session = event.pointer("/properties/sessionID");
  if (!idle || !session || !session->is_string()) return;
  git_status_after_session_idle(root, session->as_string());
}

void git_status_after_session_idle(Root& root, std::string_view idle_session) {
  if (idle_session.empty() || root.model.active_session_id != idle_session ||
      root.model.panes.right != "diff")
    return;
  (void)start_git_request(root, std::nullopt, std::nullopt);
}

void show_changes_pane(Root& root) {
  if (root.model.active_session_id) root.model.diff_stale.insert(*root.model.active_session_id);
  load_active_session_changes(root);
  (void)start_git_request(root, std::nullopt, std::nullopt);
}

std::optional<std::string> start_git_request(Root& root, std::optional<GitAction> action,
                                             std::optional<ReplySlot> reply) {
  ChangesState& c = *root.changes;
  const std::string folder = changes_working_folder(root.model);
  if (!action) {
    const bool busy = c.git_running || c.git_answered < c.git_requested;
    if (busy && c.git_status_folder && same_folder(*c.git_status_folder, folder))
      return std::nullopt;
    action = git_action::Status{};
  } else {
    if (c.git_running) return std::string(kGitStillRunning);
    c.git_running = *action;
  }
  const std::uint64_t request = ++c.git_requested;
  c.git_status_folder = folder;
  start_git_worker(folder, std::move(*action), request, std::move(reply), root.sender);
  return std::nullopt;
}

std::string git_failure_sentence(const GitAction& action, std::string_view error) {
  const bool push = std::holds_alternative<git_action::Push>(action);
  for (const KnownGitFailure& known : kKnownGitFailures) {
    if (known.push != push) continue;
    for (std::string_view sign : known.signs)
      if (error.find(sign) != std::string_view::npos) return std::string(known.sentence);
  }
  const std::string line = git_error_line(error);
  if (push) return fmt::format("Could not push: {}", line);
  if (std::holds_alternative<git_action::Commit>(action))
    return fmt::format("Could not commit: {}", line);
  return fmt::format("Could not read the git status: {}", line);
}

void handle_message(Root& root, message::Diff& m) {
  root.changes->changes_loading = false;
  if (!m.files) {
    std::fputs(fmt::format("cannot load the session's changes: {}\n", m.files.error()).c_str(),
               stderr);
    // The list the session had stays on show, with the comments on its files; a session that
    // had none is given an empty one, so that the pane stops waiting and no load repeats at
    // every refresh.
    const auto held = root.model.session_diffs.find(m.session_id);
    apply_session_diff(
        root.model, m.session_id,
        held != root.model.session_diffs.end() ? held->second : std::vector<DiffFileEntry>{});
    return;
  }
  apply_session_diff(root.model, m.session_id, std::move(*m.files));
}

void handle_message(Root& root, message::Git& m) {
  ChangesState& c = *root.changes;
  const bool acted = is_commit_or_push(m.action);
  if (acted) c.git_running.reset();
  if (m.request > c.git_answered && c.git_status_folder &&
      same_folder(m.folder, *c.git_status_folder))
    root.model.git = m.outcome.status;
  c.git_answered = std::max(c.git_answered, m.request);
  json::Value result = ok_result();
  if (!m.outcome.error) {
    if (std::holds_alternative<git_action::Commit>(m.action)) {
      root.view.notice_to_show = "Changes committed";
      c.clear_commit_field = true;
    }
    if (std::holds_alternative<git_action::Push>(m.action)) root.view.notice_to_show = "Pushed";
    if (acted && root.model.active_session_id)
      root.model.diff_stale.insert(*root.model.active_session_id);
  } else {
    root.view.notice_to_show = git_failure_sentence(m.action, *m.outcome.error);
    root.view.notice_to_show_is_error = true;
    result = error_result(*m.outcome.error);
  }
  refresh_state(root);
  if (m.reply) (void)m.reply->send(std::move(result));
}

void handle_message(Root& root, message::ReviewSent& m) {
  drop_sent_review_comments(root.model, m.session_id, m.comments);
}

json::Value run_command(CommandFrame& f, command::GitCommit& c) {
  return git_command(f, git_action::Commit{c.message});
}

json::Value run_command(CommandFrame& f, command::GitPush&) {
  return git_command(f, git_action::Push{});
}

json::Value run_command(CommandFrame& f, command::RefreshGitStatus&) {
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
  auto scoped = root.blocking ? active_session_client(root) : std::nullopt;
  if (!scoped) return error_result("no active session");
  auto& [client, session_id] = *scoped;
  const auto it = root.model.review_comments.find(session_id);
  if (it == root.model.review_comments.end() || it->second.empty())
    return error_result("no review comments");
  // The comments stay until the engine took the prompt, so a failed send loses none of them.
  std::vector<ReviewComment> sent = it->second;
  const auto files = root.model.session_diffs.find(session_id);
  std::string prompt = review_prompt(
      sent, files == root.model.session_diffs.end() ? std::vector<DiffFileEntry>{} : files->second);
  root.changes->pending_comment.reset();
  submit_prompt(root, std::move(client), session_id, std::move(prompt), {}, take_reply(f.reply),
                [sender = root.sender, session_id, sent = std::move(sent)] {
                  send_app_message(sender, message::ReviewSent{session_id, sent});
                });
  f.cx.notify();
  return ok_result();
}

}  // namespace app
