#include "app/src/views/changes/changes_actions.h"

#include "app/src/core/changes_state.h"
#include "app/src/core/notices.h"
#include "app/src/core/root.h"
#include "app/src/core/run_command.h"
#include "app/src/widgets/text_field/field_instances.h"
#include "platform/src/utf8.h"
#include "ui/src/ui.h"

#include <memory>
#include <utility>

namespace app {
namespace {

void show_error_of(Root& root, const json::Value& answer, ui::Context<Root>& cx) {
  if (const json::Value* error = answer.find("error"); error && error->is_string())
    show_notice(root, error->as_string(), cx);
}

void close_editor(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  auto taken = std::exchange(root.changes->pending_comment, std::nullopt);
  if (!taken) return;
  // Dropped once the event that ended it has been delivered.
  auto held = std::make_shared<PendingComment>(std::move(*taken));
  cx.defer([held](Root&, ui::Context<Root>&) {});
  window.blur();
  root.view.composer.root_focus_requested = true;
}

}  // namespace

void start_review_comment(Root& root, std::string path, std::uint32_t line, bool removed,
                          ui::Window& window, ui::Context<Root>& cx) {
  close_editor(root, window, cx);
  ui::Entity<TextField> field = new_diff_comment_field(cx.app());
  std::vector<ui::Subscription> subscriptions;
  subscriptions.push_back(
      cx.subscribe_in(field, window,
                      [](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e,
                         ui::Window& w, ui::Context<Root>& c) {
                        if (e.kind == TextFieldEvent::Submitted)
                          submit_review_comment(r, true, w, c);
                        if (e.kind == TextFieldEvent::Cancelled)
                          submit_review_comment(r, false, w, c);
                      }));
  focus_text_field(field, window);
  root.changes->pending_comment =
      PendingComment{std::move(path), line, removed, field, std::move(subscriptions)};
  cx.notify();
}

void submit_review_comment(Root& root, bool save, ui::Window& window, ui::Context<Root>& cx) {
  if (!root.changes->pending_comment) return;
  const PendingComment& pending = *root.changes->pending_comment;
  const std::string text = text_field_text(pending.field, cx.app());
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
  close_editor(root, window, cx);
  refresh_state(root);
  cx.notify();
}

void submit_review(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  json::Value answer = dispatch_command(root, command::SendReview{}, window, cx);
  show_error_of(root, answer, cx);
  refresh_state(root);
}

void submit_commit_message(Root& root, const std::string& text, ui::Window& window,
                           ui::Context<Root>& cx) {
  const std::string message = platform::trim_ascii_space(text);
  const auto& git = root.model.git;
  if (!git || !git->dirty || message.empty() || root.changes->git_running) return;
  run_root_command(root, command::GitCommit{message}, window, cx);
}

void ensure_commit_field(Root& root, ui::Window& window, ui::Context<Root>& cx) {
  if (root.changes->clear_commit_field && root.changes->commit_field) {
    clear_text_field(root.changes->commit_field->field, cx.app());
    root.changes->clear_commit_field = false;
  }
  if (root.changes->commit_field) return;
  ui::Entity<TextField> field = new_commit_message_field(cx.app());
  std::vector<ui::Subscription> subscriptions;
  subscriptions.push_back(
      cx.subscribe_in(field, window,
                      [](Root& r, const ui::Entity<TextField>&, const TextFieldEvent& e,
                         ui::Window& w, ui::Context<Root>& c) {
                        if (e.kind == TextFieldEvent::Changed) c.notify();
                        if (e.kind == TextFieldEvent::Submitted)
                          submit_commit_message(r, e.text, w, c);
                      }));
  root.changes->commit_field = CommitField{field, std::move(subscriptions)};
}

}  // namespace app
