/*
 * Decides when the changes pane reads a session's diff or runs git, and folds the workers' answers
 * back into the model. Both kinds of work go to workers holding the frame's sender, and return as
 * Diff and Git messages for apply_session_changes and apply_git_answer. ChangesState links the two
 * halves: a flag keeps diff loads to one at a time, and rising request numbers tell late git
 * answers from newer ones. Notices are left in the frame's asks for the caller to show.
 */
#include "app/src/core/changes_feature.h"

#include "app/src/core/catalogue_messages.h"
#include "app/src/model/app_model.h"
#include "app/src/model/paths.h"
#include "app/src/model/starter_prompts.h"
#include "app/src/model/worker_results.h"
#include "app/src/work/changes_workers.h"
#include "app/src/work/git_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace app {
namespace {

// git's words for a failure it is known for, and what a person makes of them.
struct KnownGitFailure {
  // True limits the row to pushes; false limits it to the other actions, commits and status reads
  // alike.
  bool push;
  // Any one of these found in git's output selects the row; the match is an exact, case-sensitive
  // substring.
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
// Rows are tried from the top and the first match wins, so an error holding both "Permission
// denied" and "unable to access" is reported as a missing sign-in.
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

// The first source that knows the session wins: the folder chosen for it, then its worktree, then
// its own entry. Empty worktree and entry directories are passed over, and the active project is
// the last resort.
std::string changes_working_folder(const AppModel& model) {
  if (model.active_session_id) {
    const std::string& id = *model.active_session_id;
    if (auto chosen = model.session_folders.find(id); chosen != model.session_folders.end())
      return chosen->second;
    if (auto it = model.worktrees.find(id);
        it != model.worktrees.end() && !it->second.directory.empty())
      return it->second.directory;
    for (const SessionEntry& s : model.sessions)
      if (s.id == id && !s.directory.empty()) return s.directory;
  }
  return model.active_project;
}

void load_session_changes(ChangesState& c, ChangesFrame& f, ChangesRead when) {
  AppModel& model = f.model;
  // Returning here leaves the stale mark in place, so a change noted during a running load is
  // still read by a later call.
  if (c.changes_loading || f.engine == nullptr || !model.active_session_id) return;
  const std::string id = *model.active_session_id;
  const bool read_before = model.session_diffs.contains(id);
  // The erase stands first so that the mark is used up on a first read too. A session that was
  // read and is not marked stops here; one that was never read goes on either way.
  if (!model.diff_stale.erase(id) && read_before) return;
  std::optional<std::string> mark;
  if (auto revert = model.revert_points.find(id); revert != model.revert_points.end())
    mark = revert->second.message_id;
  const std::string folder = changes_working_folder(model);
  // Stays set until apply_session_changes gets the answer, failed or not.
  c.changes_loading = true;
  // The settling delay applies only when an earlier list can stay on show; a first read starts at
  // once.
  start_session_diff_request(
      f.engine->with_directory(folder), id, folder, std::move(mark), f.sender,
      when == ChangesRead::AfterSettling && read_before ? kChangesSettle
                                                        : std::chrono::milliseconds(0));
}

std::optional<std::string> start_git_request(ChangesState& c, ChangesFrame& f,
                                             std::optional<GitAction> action,
                                             std::optional<ReplySlot> reply) {
  const std::string folder = changes_working_folder(f.model);
  if (!action) {
    // With 4 requested and 3 answered, one request is still out. Its answer brings a status, so a
    // second read of the same folder is not started; another folder gets its own.
    const bool busy = c.git_running || c.git_answered < c.git_requested;
    if (busy && c.git_status_folder && same_folder(*c.git_status_folder, folder))
      return std::nullopt;
    action = git_action::Status{};
  } else {
    if (c.git_running) return std::string(kGitStillRunning);
    // Only commits and pushes occupy this slot, so a status read never blocks them. It holds a
    // copy, because the action is moved to the worker below.
    c.git_running = *action;
  }
  const std::uint64_t request = ++c.git_requested;
  c.git_status_folder = folder;
  start_git_worker(folder, std::move(*action), request, std::move(reply), f.sender);
  return std::nullopt;
}

bool git_status_read_for(const ChangesState& c, const AppModel& model) {
  return c.git_status_folder && same_folder(*c.git_status_folder, changes_working_folder(model));
}

std::string git_failure_sentence(const GitAction& action, std::string_view error) {
  const bool push = std::holds_alternative<git_action::Push>(action);
  for (const KnownGitFailure& known : kKnownGitFailures) {
    if (known.push != push) continue;
    for (std::string_view sign : known.signs)
      if (error.find(sign) != std::string_view::npos) return std::string(known.sentence);
  }
  const std::string line = git_error_line(error);
  // No known sign matched, so the sentence is built around the line git_error_line picks from
  // git's output.
  if (push) return fmt::format("Could not push: {}", line);
  if (std::holds_alternative<git_action::Commit>(action))
    return fmt::format("Could not commit: {}", line);
  return fmt::format("Could not read the git status: {}", line);
}

void apply_session_changes(ChangesState& c, ChangesFrame& f, message::Diff& m) {
  c.changes_loading = false;
  if (!m.files) {
    std::fputs(fmt::format("cannot load the session's changes: {}\n", m.files.error()).c_str(),
               stderr);
    // The list the session had stays on show, with the comments on its files; a session that
    // had none is given an empty one, so that the pane stops waiting and no load repeats at
    // every refresh.
    const auto held = f.model.session_diffs.find(m.session_id);
    apply_session_diff(
        f.model, m.session_id,
        held != f.model.session_diffs.end() ? held->second : std::vector<DiffFileEntry>{});
    return;
  }
  apply_session_diff(f.model, m.session_id, std::move(*m.files));
}

json::Value apply_git_answer(ChangesState& c, ChangesFrame& f, const message::Git& m) {
  const bool acted = !std::holds_alternative<git_action::Status>(m.action);
  // Freed before the error is looked at, so a failed commit or push does not block the next one.
  if (acted) c.git_running.reset();
  // Answers can arrive out of order: if request 6 is applied first, the older status of request 5
  // is ignored. A status for a folder the pane has since left is ignored too.
  if (m.request > c.git_answered && c.git_status_folder &&
      same_folder(m.folder, *c.git_status_folder))
    f.model.git = m.outcome.status;
  c.git_answered = std::max(c.git_answered, m.request);
  if (m.outcome.error) {
    // The person sees the readable sentence, while the caller gets git's own error.
    f.asks.notice = git_failure_sentence(m.action, *m.outcome.error);
    f.asks.notice_is_error = true;
    return error_result(*m.outcome.error);
  }
  if (std::holds_alternative<git_action::Commit>(m.action)) {
    f.asks.notice = "Changes committed";
    c.clear_commit_field = true;
  }
  if (std::holds_alternative<git_action::Push>(m.action)) f.asks.notice = "Pushed";
  // A commit or push may change what the diff shows, so the next load reads it again; a status
  // read leaves it alone.
  if (acted && f.model.active_session_id) f.model.diff_stale.insert(*f.model.active_session_id);
  return ok_result();
}

}  // namespace app
