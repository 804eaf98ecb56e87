#pragma once
// The changes pane ("diff"): what the agent changed in the active session's files as line diffs
// with the person's review comments, and a git box to commit and push the working tree. It is a
// view of its own: it holds its list (its place, the folded files), the commit message field and
// the editor of the comment being written; the window hands it what it draws of the model and of
// the git requests, and it tells the window what the person did through its events.
#include "app/src/core/changes_state.h"
#include "app/src/model/git_records.h"
#include "app/src/model/model_records.h"
#include "app/src/views/changes/diff_items.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/element.h"
#include "ui/src/entity.h"
#include "ui/src/subscription.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

struct A11yRegistry;

// What the pane draws of the model and of its git requests.
struct ChangesShown {
  std::vector<DiffFileEntry> files;
  std::vector<ReviewComment> comments;
  std::optional<std::string> session;
  // The session's changes have been loaded once (or there is no session).
  bool loaded = true;
  // Where the comment being written stands; its editor is the pane's.
  std::optional<PendingComment> pending;
  std::optional<GitStatus> git;
  // The status is asked for and has not answered yet.
  bool reading_git = false;
  // A status is known, the tree is dirty and no git command runs: a message is all a commit
  // lacks.
  bool can_commit_message = false;
  std::string commit_label = "Commit";
  std::string push_label = "Push";
  // Why a push cannot go now, in a person's words; none when it can.
  std::optional<std::string> push_refused;
};

// What the person did in the pane.
struct ChangesPaneClosed {};
struct ReviewSendPressed {};
struct ReviewCommentStarted {
  std::string path;
  std::uint32_t line = 0;
  bool removed = false;
};
// The editor's "Add comment" (or Enter), with `save`; its "Cancel" (or Escape), without.
struct ReviewCommentFinished {
  bool save = false;
};
// The review's keys in the editor: the comment kept, then the review sent.
struct ReviewCommentSent {};
struct ReviewCommentRemoved {
  std::size_t index = 0;
};
// The push button, with the refusal the pane showed when it was pressed.
struct GitPushPressed {
  std::optional<std::string> refused;
};
struct GitCommitPressed {
  std::string message;
};
using ChangesPaneEvent =
    std::variant<ChangesPaneClosed, ReviewSendPressed, ReviewCommentStarted, ReviewCommentFinished,
                 ReviewCommentSent, ReviewCommentRemoved, GitPushPressed, GitCommitPressed>;

// A field the pane holds and its subscription; dropping it ends the subscription.
struct PaneField {
  ui::Entity<TextField> field;
  ui::Subscription events;
};

struct ChangesPane {
  using Event = ChangesPaneEvent;

  std::shared_ptr<A11yRegistry> controls;
  ChangesShown shown;
  DiffPaneList list;
  // "{session}\n{path}" of each file section folded shut; kept while the window lives.
  std::set<std::string> collapsed_files;
  std::optional<PaneField> commit_field;
  // The editor of the comment being written, while `shown.pending` says where.
  std::optional<PaneField> comment_field;

  // Opens the comment editor with an empty field that takes the keys (another one's text is
  // gone).
  void open_comment_editor(ui::Window& window, ui::Context<ChangesPane>& cx);
  // The window's record as it stands: an editor whose comment has ended is let go.
  void set_shown(ChangesShown s);
  void clear_commit_message(ui::App& app);

  ui::AnyElement render(ui::Window& window, ui::Context<ChangesPane>& cx);
};

}  // namespace app
