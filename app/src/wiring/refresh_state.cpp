#include "app/src/wiring/refresh_state.h"

#include "app/src/core/catalogue_messages.h"
#include "app/src/core/changes_commands.h"
#include "app/src/core/changes_state.h"
#include "app/src/core/chapter_commands.h"
#include "app/src/core/keep_awake_rule.h"
#include "app/src/core/mcp_status.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/split_view.h"
#include "app/src/views/browser/browser_root.h"
#include "app/src/views/composer/dictation_commands.h"
#include "app/src/views/memory/memory_commands.h"
#include "app/src/views/palette/palette_commands.h"
#include "app/src/views/terminal/terminal_root.h"
#include "app/src/work/catalogue_requests.h"
#include "app/src/work/rail_requests.h"

namespace app {

namespace {

void load_commands(Root& root) {
  if (!root.blocking) return;
  const std::string& folder = root.model.active_project;
  if (root.commands_folder == folder) return;
  root.commands_folder = folder;
  start_commands_request(*root.blocking, folder, root.sender);
}

// Read whether or not the rail is drawn: the memory panel shows the same overview, and reads it
// again through this after a forget.
void load_rail(Root& root) {
  if (!root.blocking) return;
  const std::string folder = rail_folder(root.model);
  if (root.rail->folder && same_folder(*root.rail->folder, folder)) return;
  root.rail->folder = folder;
  // The servers are the project's, as the MCP overlay shows them, also in a worktree.
  reload_mcp_status(root);
  start_compaction_settings_request(root.blocking->with_directory(folder), folder, root.sender);
}

// The rail shows the working folder's branch, so its git status is asked for while the rail is
// shown, also with the changes pane closed.
void load_rail_git_status(Root& root) {
  if (!root.model.panes.rail || !root.blocking) return;
  const auto& asked = root.changes->git_status_folder;
  if (asked && same_folder(*asked, changes_working_folder(root.model))) return;
  (void)start_git_request(root, std::nullopt, std::nullopt);
}

// A git status read for another folder than the one now worked in says nothing of it.
void forget_other_folders_git(Root& root) {
  const auto& asked = root.changes->git_status_folder;
  if (root.model.git && asked && !same_folder(*asked, changes_working_folder(root.model)))
    root.model.git.reset();
}

}  // namespace

void refresh_features(Root& root) {
  refilter_open_palette(root);
  keep_related_memory_current(root);
  load_commands(root);
  forget_other_folders_git(root);
  // Each idle of a flood would read the whole session again, one read after the other, each
  // soon out of date: the read that counts starts once the stream has caught up and the session
  // had a moment to settle.
  if (!root.events_flooding) load_active_session_changes(root, ChangesRead::AfterSettling);
  refresh_git_status(root);
  load_rail_git_status(root);
  load_rail(root);
  ensure_terminal(root);
  follow_mcp_folder(root);
  refresh_browser_tab_infos(root);
  stop_dictation_on_session_change(root);
  close_chapter_list_without_chapters(root);
  root.dirty = true;
  follow_keep_awake(root.model, root.keep_awake.get());
}

}  // namespace app
