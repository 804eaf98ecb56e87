#pragma once
// What the root keeps beside the model for the changes pane: where the comment being written
// stands, the git requests in flight and the changes load in flight.
#include "app/src/core/root_view_state.h"
#include "app/src/model/git_records.h"
#include "app/src/widgets/text_field/text_field.h"
#include "ui/src/entity.h"
#include "ui/src/subscription.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {

// Where the review comment being written stands: under the row of this line. The pane holds
// its editor.
struct PendingComment {
  std::string path;
  std::uint32_t line = 0;
  bool removed = false;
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
  // A successful commit empties the pane's message field at the next frame.
  bool clear_commit_field = false;
  std::optional<PendingComment> pending_comment;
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
