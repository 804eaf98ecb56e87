#include "app/src/core/root.h"

#include "app/src/core/catalogue_messages.h"
#include "app/src/core/changes_commands.h"
#include "app/src/core/earlier_messages.h"
#include "app/src/core/keep_awake_rule.h"
#include "app/src/core/memory_panel_commands.h"
#include "app/src/core/session_requests.h"
#include "app/src/core/split_view.h"
#include "app/src/dictation/dictation_commands.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/session_selection.h"
#include "app/src/terminal/terminal_root.h"
#include "app/src/views/conversation/steps/step_lookups.h"
#include "app/src/views/palette/palette_commands.h"
#include "app/src/views/plugins/panel_commands.h"
#include "app/src/views/root_view.h"
#include "app/src/work/catalogue_requests.h"
#include "app/src/work/engine_catalogue_requests.h"
#include "app/src/work/rail_requests.h"
#include "app/src/work/session_list_request.h"
#include "app/src/work/transcript_loader.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

ui::AnyElement Root::render(ui::Window& window, ui::Context<Root>& cx) {
  return render_root(*this, window, cx);
}

namespace {

void load_commands(Root& root) {
  if (!root.blocking) return;
  const std::string& folder = root.model.active_project;
  if (root.commands_folder == folder) return;
  root.commands_folder = folder;
  start_commands_request(*root.blocking, folder, root.sender);
}

void load_rail(Root& root) {
  if (!root.model.panes.rail || !root.blocking) return;
  const std::string folder = rail_folder(root.model);
  if (root.rail.folder && same_folder(*root.rail.folder, folder)) return;
  root.rail.folder = folder;
  start_mcp_status_request(root.blocking->with_directory(folder), root.sender);
  start_compaction_settings_request(root.blocking->with_directory(folder), folder, root.sender);
}

// The rail shows the working folder's branch, so its git status is asked for while the rail is
// shown, also with the changes pane closed.
void load_rail_git_status(Root& root) {
  if (!root.model.panes.rail || !root.blocking) return;
  const auto& asked = root.changes.git_status_folder;
  if (asked && same_folder(*asked, changes_working_folder(root.model))) return;
  (void)start_git_request(root, std::nullopt, std::nullopt);
}

// A git status read for another folder than the one now worked in says nothing of it.
void forget_other_folders_git(Root& root) {
  const auto& asked = root.changes.git_status_folder;
  if (root.model.git && asked && !same_folder(*asked, changes_working_folder(root.model)))
    root.model.git.reset();
}

}  // namespace

std::string rail_folder(const AppModel& model) { return active_working_directory(model); }

void refresh_state(Root& root) {
  refilter_open_palette(root);
  keep_related_memory_current(root);
  load_commands(root);
  forget_other_folders_git(root);
  load_active_session_changes(root);
  refresh_git_status(root);
  load_rail_git_status(root);
  load_rail(root);
  ensure_terminal(root);
  follow_mcp_folder(root);
  refresh_browser_tab_infos(root);
  stop_dictation_on_session_change(root);
  root.dirty = true;
  follow_keep_awake(root.model, root.keep_awake.get());
}

void publish_state_snapshot(Root& root) {
  if (!root.dirty) return;
  root.dirty = false;
  TerminalSession* terminal = active_terminal(root);
  root.model.terminal.text = terminal != nullptr ? terminal->screen_text() : std::string();
  root.snapshot->replace(serialize_state_snapshot(root.model));
}

std::vector<std::string> wanted_session_ids(const AppModel& model) {
  std::vector<std::string> wanted;
  for (const auto& shown : {model.split.session_id, model.active_session_id})
    if (shown) wanted.push_back(*shown);
  wanted.insert(wanted.end(), model.pinned.begin(), model.pinned.end());
  for (const auto& group : model.groups)
    wanted.insert(wanted.end(), group.session_ids.begin(), group.session_ids.end());
  return wanted;
}

void request_session_list(Root& root) {
  if (root.session_list_loading) {
    root.session_list_again = true;
    return;
  }
  if (!root.blocking || root.model.projects.empty()) return;
  std::vector<std::string> folders;
  for (const auto& p : root.model.projects) folders.push_back(p.path);
  root.session_list_loading = true;
  start_session_list_request(*root.blocking, std::move(folders), wanted_session_ids(root.model),
                             root.sender);
}

void apply_listed_sessions(Root& root,
                           const std::optional<std::vector<blocking::Session>>& listed) {
  root.session_list_loading = false;
  if (listed && !std::exchange(root.session_list_stale, false))
    root.model.apply_session_list(*listed);
  if (std::exchange(root.session_list_again, false)) request_session_list(root);
}

void note_session_list_newer(Root& root) {
  if (!root.session_list_loading) return;
  root.session_list_stale = true;
  root.session_list_again = true;
}

void load_active_transcript(Root& root) {
  if (!root.blocking || !root.model.active_session_id) return;
  const std::string id = *root.model.active_session_id;
  if (!root.transcript_load.begin_transcript_load(id)) return;
  root.held_parts.clear();
  // A first copy of the newest messages (the engine's, or the store's, which can be older than
  // what is on screen) only fills an empty transcript; `store_load` names the load that shows one.
  const bool first_copy = root.model.transcript.empty();
  root.store_load = first_copy ? std::optional(id) : std::nullopt;
  start_transcript_loader(*root.blocking, root.store, id, transcript_limit(root, id), first_copy,
                          root.sender);
}

void open_session(Root& root, const std::string& session_id) {
  root.model.diff_stale.insert(session_id);
  activate_session(root.model, session_id);
  follow_session_project(root.model);
  clear_transcript(root.model);
  reset_transcript_view(root);
  root.model.rebuild_active_session_view();
  load_active_transcript(root);
  load_split_session(root);
  load_pending_requests(root);
}

void reset_transcript_view(Root& root) {
  root.view.transcript_jump.reset();
  root.has_earlier_messages = false;
  root.loading_earlier_messages = false;
  root.earlier_load_failed = false;
}

}  // namespace app
