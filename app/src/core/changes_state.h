#pragma once
// What the root keeps beside the model for the changes pane: the commit message field, the
// comment being written, the git requests in flight and the changes load in flight.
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

// One item of the changes pane's scrolled list: the file list, a file's header, one of its
// rows with the comments and the editor under it, or the line that counts the rows not drawn.
struct DiffPaneItem {
  enum class Kind : std::uint8_t { Files, Header, Row, More };
  Kind kind = Kind::Files;
  std::size_t file = 0;
  std::size_t row = 0;
  friend bool operator==(const DiffPaneItem&, const DiffPaneItem&) = default;
};

// The pane's list, only what is in view laid out; its items are made again only when what they
// come from changes: the session, its files and their rows, the folded files.
struct DiffPaneList {
  KeyedList list{ui::ListState(0, ui::ListAlignment::Top, ui::px(200)), {}};
  std::vector<DiffPaneItem> items;
  std::vector<float> gutters;  // per file
  std::optional<std::string> session;
  std::vector<std::pair<std::string, const void*>> files;
  std::set<std::string> collapsed;
};

struct ChangesState {
  std::optional<FolderField> folder_field;
  // Set for good once the desktop said it has no folder dialog.
  bool no_folder_dialog = false;
  std::optional<CommitField> commit_field;
  // A successful commit empties the field at the next frame, where the app can be reached.
  bool clear_commit_field = false;
  std::optional<PendingComment> pending_comment;
  DiffPaneList diff_list;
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
