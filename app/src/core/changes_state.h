#pragma once
// What the root keeps beside the model for the changes pane: the commit message field, the
// comment being written, the git requests in flight and the changes load in flight.
#include "app/src/model/git_records.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/scroll.h"
#include "ui/src/subscription.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

struct CommitField {
  ui::Entity<TextField> field;
  std::vector<ui::Subscription> subscriptions;
};

// The review comment being written, under the row it is about.
struct PendingComment {
  std::string path;
  std::uint32_t line = 0;
  bool removed = false;
  ui::Entity<TextField> field;
  std::vector<ui::Subscription> subscriptions;
};

// The typed-path field under the sidebar's Search row.
struct FolderField {
  ui::Entity<TextField> field;
  std::vector<ui::Subscription> subscriptions;
  std::optional<std::string> message;
  bool message_is_error = false;
  bool busy = false;
};

struct ChangesState {
  std::optional<FolderField> folder_field;
  // Set for good once the desktop said it has no folder dialog.
  bool no_folder_dialog = false;
  std::optional<CommitField> commit_field;
  // A successful commit empties the field at the next frame, where the app can be reached.
  bool clear_commit_field = false;
  std::optional<PendingComment> pending_comment;
  ui::ScrollHandle diff_scroll;
  // "{session}\n{path}" of each file section folded shut; kept while the window lives.
  std::set<std::string> collapsed_files;
  // The folder of the newest git request; the commit or push that has not answered yet; the
  // number of the newest request and of the newest answer applied.
  std::optional<std::string> git_status_folder;
  std::optional<GitAction> git_running;
  std::uint64_t git_requested = 0;
  std::uint64_t git_answered = 0;
  // One changes load at a time.
  bool changes_loading = false;
};

}  // namespace app
