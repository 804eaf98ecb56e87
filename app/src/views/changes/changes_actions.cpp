/*
 * Connects the changes pane with the root: it hands the pane what to show on each render and runs
 * what the person does there as commands. Pane events arrive in one visitor, which calls the
 * functions below for reviews, comments, commits and pushes. The open comment editor is tracked by
 * `pending_comment` in the shared changes state; it is set before the editor opens, and clearing
 * it closes the editor.
 */
#include "app/src/views/changes/changes_actions.h"

#include "app/src/core/changes_commands.h"
#include "app/src/core/changes_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/views/changes/changes_pane.h"
#include "app/src/work/git_commands.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

namespace app {
namespace {

void show_error_of(Root& root, const json::Value& answer, ui::Context<Root>& cx) {
  if (const json::Value* error = answer.find("error"); error && error->is_string())
    show_notice(root, error->as_string(), cx);
}

// The pane lets the editor's field go when it is next handed the model.
void close_editor(Root& root, ui::Window& window) {
  // The exchange clears the pending comment and tells whether there was one. With no editor open,
  // the focus stays where it is.
  if (!std::exchange(root.changes->pending_comment, std::nullopt)) return;
  window.blur();
  root.view.composer.root_focus_requested = true;
}

// A push that cannot go says why; the status is read again in case it changed meanwhile (a
// remote added by hand).
void push_or_say_why(Root& root, const std::optional<std::string>& refused, ui::Window& window,
                     ui::Context<Root>& cx) {
  if (refused) {
    show_error_notice(root, *refused, cx, kFailureNoticeTime);
    // No second read is started while a git action runs.
    if (!root.changes->git_running) (void)start_git_request(root, std::nullopt, std::nullopt);
    return;
  }
  run_root_command(root, command::GitPush{}, window, cx);
}

// What the person did in the pane, run on the root as the pane's own listeners ran it.
struct OnChangesPaneEvent : RootEventVisit {
  void operator()(const ChangesPaneClosed&) const {
    run_root_command(root, command::ShowSidePane{"none"}, window, cx);
  }
  void operator()(const ReviewSendPressed&) const { submit_review(root, window, cx); }
  void operator()(const ReviewCommentStarted& e) const {
    start_review_comment(root, e.path, e.line, e.removed, window, cx);
  }
  void operator()(const ReviewCommentFinished& e) const {
    submit_review_comment(root, e.save, window, cx);
  }
  // The comment is added before the review goes out, so that the review can include it.
  void operator()(const ReviewCommentSent&) const {
    submit_review_comment(root, true, window, cx);
    submit_review(root, window, cx);
  }
  void operator()(const ReviewCommentRemoved& e) const {
    run_root_command(root, command::RemoveReviewComment{e.index}, window, cx);
  }
  void operator()(const GitPushPressed& e) const { push_or_say_why(root, e.refused, window, cx); }
  void operator()(const GitCommitPressed& e) const {
    submit_commit_message(root, e.message, window, cx);
  }
};

// Gathers a fresh snapshot for the pane. Without an active session the diff counts as loaded, as
// there is nothing to wait for. `reading_git` is set only while there is no status at all, so a
// repeated read keeps the old one on show.
ChangesShown changes_shown(const Root& root) {
  const AppModel& model = root.model;
  const ChangesState& s = *root.changes;
  const auto& active = model.active_session_id;
  return ChangesShown{
      .files = model.diff.files,
      .comments = model.diff.comments,
      .session = active,
      .loaded = !active || model.session_diffs.contains(*active),
      .pending = s.pending_comment,
      .git = model.git,
      .reading_git = !model.git && s.git_requested > s.git_answered,
      .can_commit_message = model.git && model.git->dirty && !s.git_running,
      .commit_label = commit_label(root),
      .push_label = push_label(root),
      .push_refused = push_refusal(root),
  };
}

}  // namespace

std::string commit_label(const Root& root) {
  const auto& running = root.changes->git_running;
  return running && std::holds_alternative<git_action::Commit>(*running) ? "Committing…" : "Commit";
}

std::string push_label(const Root& root) {
  const auto& running = root.changes->git_running;
  if (running && std::holds_alternative<git_action::Push>(*running)) return "Pushing…";
  // The commits ahead are counted only where a push can take them.
  const auto& git = root.model.git;
  // With a remote and 3 commits ahead the label is "Push ↑3"; with no remote the count is taken as
  // 0 and the label stays "Push".
  const std::uint64_t ahead = git && git->has_remote ? git->ahead : 0;
  return ahead > 0 ? fmt::format("Push ↑{}", ahead) : "Push";
}

// Gives the first reason that holds, or none if a push can go. The order matters: the checks on
// branch and remote read the status, so the missing status has to be dealt with before them.
std::optional<std::string> push_refusal(const Root& root) {
  const ChangesState& s = *root.changes;
  const auto& git = root.model.git;
  if (s.git_running) return std::string(kGitStillRunning);
  // A read is under way while more were requested than answered: 3 against 2 says it is still
  // being read, 3 against 3 that the folder has no repository.
  if (!git)
    return s.git_requested > s.git_answered ? "The git status is still being read."
                                            : "This folder is not a git repository.";
  if (git->branch == "HEAD") return std::string(kDetachedHeadPush);
  if (!git->has_remote) return std::string(kNoRemoteToPush);
  return std::nullopt;
}

bool push_enabled(const Root& root) { return !push_refusal(root); }

// Opens the editor on one line of the diff. An editor already open is closed first without saving
// its text, and the new pending comment must be in place before the pane opens its field.
void start_review_comment(Root& root, std::string path, std::uint32_t line, bool removed,
                          ui::Window& window, ui::Context<Root>& cx) {
  close_editor(root, window);
  root.changes->pending_comment = PendingComment{std::move(path), line, removed};
  changes_pane(root, window, cx).update(cx.app(), [&](ChangesPane& p, ui::Context<ChangesPane>& c) {
    p.open_comment_editor(window, c);
  });
  cx.notify();
}

void submit_review_comment(Root& root, bool save, ui::Window& window, ui::Context<Root>& cx) {
  if (!root.changes->pending_comment) return;
  const PendingComment& pending = *root.changes->pending_comment;
  // The text has to be read before close_editor, because review_comment_field finds no field once
  // the pending comment is cleared.
  const std::optional<ui::Entity<TextField>> field = review_comment_field(root, cx.app());
  const std::string text = field ? text_field_text(*field, cx.app()) : std::string();
  // Blank text, or `save` being false, skips the command and just closes the editor. Trimming
  // serves only this test; the comment is stored as typed.
  if (save && !platform::trim_ascii_space(text).empty()) {
    json::Value answer = dispatch_command(
        root,
        command::AddReviewComment{pending.path, text, pending.line,
                                  pending.removed ? std::uint8_t{1} : std::uint8_t{0}},
        window, cx);
    // A refused comment keeps its editor and text, so nothing typed is lost.
    if (answer.find("error")) {
      show_error_of(root, answer, cx);
      return;
    }
  }
  close_editor(root, window);
  refresh_state(root);
  cx.notify();
}

void submit_review(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  json::Value answer = dispatch_command(root, command::SendReview{}, window, cx);
  show_error_of(root, answer, cx);
  refresh_state(root);
}

// Repeats the conditions that the pane's `can_commit_message` is made from, since the state may
// have changed after the last render. A message of nothing but spaces is dropped silently, and the
// trimmed text is what gets committed.
void submit_commit_message(Root& root, const std::string& text, ui::Window& window,
                           ui::Context<Root>& cx) {
  const std::string message = platform::trim_ascii_space(text);
  const auto& git = root.model.git;
  if (!git || !git->dirty || message.empty() || root.changes->git_running) return;
  run_root_command(root, command::GitCommit{message}, window, cx);
}

// Gives the pane held in the root's view state, with its events routed to OnChangesPaneEvent. The
// pane shares the root's control registry through `controls`.
const ui::Entity<ChangesPane>& changes_pane(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  return own_view(
      root.view.changes_pane, [&] { return ChangesPane{.controls = root.view.a11y}; },
      [](Root& r, const ChangesPaneEvent& e, ui::Window& w, ui::Context<Root>& c) {
        std::visit(OnChangesPaneEvent{r, w, c}, e);
      },
      window, cx);
}

// Reads the pane's slot directly instead of calling changes_pane, as the root is const here. It
// therefore has to allow for no pane, no pending comment and no editor.
std::optional<ui::Entity<TextField>> review_comment_field(const Root& root, const ui::App& app) {
  const auto& pane = root.view.changes_pane.entity;
  if (!pane || !root.changes->pending_comment) return std::nullopt;
  const auto& editor = pane->read(app).comment_field;
  if (!editor) return std::nullopt;
  return editor->field;
}

ui::AnyElement render_diff_pane(Root& root, const ViewColors&, ui::Window& window,
                                ui::Context<Root>& cx) {
  // Reading the flag also resets it, so one commit empties the field once and later renders leave
  // new typing alone.
  const ui::Entity<ChangesPane>& pane = changes_pane(root, window, cx);
  // A successful commit empties the message field, once the pane has one.
  const bool clear = std::exchange(root.changes->clear_commit_field, false);
  pane.update(cx.app(), [&](ChangesPane& p, ui::Context<ChangesPane>&) {
    p.set_shown(changes_shown(root));
    if (clear) p.clear_commit_message(cx.app());
  });
  return ui::AnyElement(pane);
}

}  // namespace app
