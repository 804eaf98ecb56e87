#include "app/src/views/sidebar/sidebar_commands.h"

#include "app/src/core/prompt_send.h"
#include "app/src/core/root.h"
#include "app/src/core/save_state.h"
#include "app/src/core/session_client.h"
#include "app/src/core/session_search.h"
#include "app/src/model/event_lookups.h"
#include "app/src/model/session_edits.h"
#include "app/src/model/text.h"
#include "app/src/views/overlays/overlay_commands.h"
#include "app/src/views/sidebar/delete_confirm.h"
#include "app/src/views/sidebar/rename_field.h"
#include "app/src/views/sidebar/sidebar_search.h"
#include "app/src/work/session_delete_request.h"
#include "app/src/work/session_rename_request.h"
#include "ui/src/ui.h"

#include <fmt/format.h>

namespace app {

namespace {

json::Value no_such_session(const std::string& id) {
  return error_result(fmt::format("no such session: {}", id));
}

// A list edit the settings file keeps: the row menu closes and the state is saved.
json::Value saved_edit(Root& root, bool found, const std::string& id) {
  if (!found) return no_such_session(id);
  root.sessions.row_menu.reset();
  save_state(root);
  return ok_result();
}

}  // namespace

json::Value run_command(CommandFrame& f, command::NewSession& c) {
  // The new session takes the window from under the search card and the overlays.
  close_session_search(f.root);
  close_overlays_over_the_view(f);
  return start_session(f.root, f.root.model.active_project, c.worktree, std::monostate{},
                       std::nullopt);
}

json::Value run_command(CommandFrame& f, command::OpenSession& c) {
  Root& root = f.root;
  if (!has_session(root.model, c.session_id)) return no_such_session(c.session_id);
  root.sessions.row_menu.reset();
  close_session_search(root);
  close_overlays_over_the_view(f);
  // Opening the session already open only brings the person back to its composer.
  if (root.model.active_session_id != c.session_id) open_session(root, c.session_id);
  root.view.composer.focus_requested = true;
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::RenameSession& c) {
  Root& root = f.root;
  auto client = client_for_session(root, c.session_id);
  if (!client) return error_result("server not ready");
  auto rename = rename_session(c.session_id, c.title);
  if (!rename) return error_result(std::move(rename.error()));
  if (!rename_session_entry(root.model, rename->session_id, rename->title))
    return no_such_session(rename->session_id);
  start_session_rename_request(std::move(*client), std::move(rename->session_id),
                               std::move(rename->title), root.sender);
  return ok_result();
}

// Nothing of the session is dropped here: it is forgotten once the engine has confirmed the
// delete (Deleted), and a refused delete leaves it as it was. Its worktree is removed only when
// asked, and only after that confirmation; kept, its record stays so the folder is not orphaned.
json::Value run_command(CommandFrame& f, command::DeleteSession& c) {
  Root& root = f.root;
  auto client = client_for_session(root, c.session_id);
  if (!client) return error_result("server not ready");
  if (!has_session(root.model, c.session_id)) return no_such_session(c.session_id);
  std::optional<WorktreeRemoval> removal;
  if (auto it = root.model.worktrees.find(c.session_id);
      c.remove_worktree && it != root.model.worktrees.end())
    removal = WorktreeRemoval{it->second.project, it->second.directory, it->second.branch};
  root.sessions.deleting[c.session_id] = removal.has_value();
  if (root.sessions.delete_confirm == c.session_id) root.sessions.delete_confirm.reset();
  start_session_delete_request(std::move(*client), c.session_id, std::move(removal), root.sender);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SetPinned& c) {
  return saved_edit(f.root, set_session_pinned(f.root.model, c.session_id, c.pinned), c.session_id);
}

json::Value run_command(CommandFrame& f, command::CreateGroup& c) {
  std::string name(trim_unicode(c.name));
  if (name.empty()) return error_result("group name is empty");
  if (add_group(f.root.model, name)) save_state(f.root);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::SetSessionGroup& c) {
  return saved_edit(
      f.root, move_session_to_group(f.root.model, c.session_id, std::string(trim_unicode(c.group))),
      c.session_id);
}

json::Value run_command(CommandFrame& f, command::StartRename& c) {
  open_rename_field(f.root, c.session_id, f.window, f.cx);
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::AskDeleteSession& c) {
  ask_delete(f.root, c.session_id, f.window);
  f.cx.notify();
  return ok_result();
}

json::Value run_command(CommandFrame& f, command::OpenSessionSearch&) {
  open_session_search(f.root, f.window, f.cx);
  return ok_result();
}

}  // namespace app
