#include "app/src/core/root.h"

#include "app/src/core/cards_state.h"
#include "app/src/core/catalogue_messages.h"
#include "app/src/core/changes_commands.h"
#include "app/src/core/earlier_messages.h"
#include "app/src/core/media_view_state.h"
#include "app/src/core/palette_state.h"
#include "app/src/core/picture_cache.h"
#include "app/src/core/session_messages.h"
#include "app/src/core/session_requests.h"
#include "app/src/core/split_view.h"
#include "app/src/core/split_view_state.h"
#include "app/src/messages/app_message.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/session_selection.h"
#include "app/src/model/step_lookups.h"
#include "app/src/terminal/terminal_state.h"
#include "app/src/work/engine_catalogue_requests.h"
#include "app/src/work/session_list_request.h"
#include "app/src/work/transcript_loader.h"
#include "ui/src/ui.h"

#include <utility>

namespace app {

RootViewState::RootViewState()
    : cards(std::make_unique<CardsState>()),
      pictures(std::make_shared<PictureCache>()),
      media(std::make_unique<MediaView>()),
      palette(std::make_unique<PaletteView>()),
      split(std::make_unique<SplitViewState>()) {}
RootViewState::RootViewState(RootViewState&&) noexcept = default;
RootViewState& RootViewState::operator=(RootViewState&&) noexcept = default;
RootViewState::~RootViewState() = default;

std::string rail_folder(const AppModel& model) { return active_working_directory(model); }

void publish_state_snapshot(Root& root) {
  if (!root.dirty) return;
  root.dirty = false;
  const auto terminal = root.terminal->sessions.find(terminal_key(root.model));
  root.model.terminal.text = terminal != root.terminal->sessions.end() && terminal->second
                                 ? terminal->second->screen_text()
                                 : std::string();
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
  root.session_records_newer.clear();
  start_session_list_request(*root.blocking, std::move(folders), wanted_session_ids(root.model),
                             root.sender);
}

namespace {

bool session_list_on_its_way(const Root& root) {
  return root.session_list_loading || root.new_session_lists > 0;
}

// Every list, the load's and a new session's, lands here: the records events brought while it
// was on its way stay over the list's.
void apply_session_list_read(Root& root, const std::vector<blocking::Session>& listed,
                             AppModel::Unlisted unlisted) {
  root.model.apply_session_list(listed, root.session_records_newer, unlisted);
}

void end_session_list_read(Root& root) {
  if (!session_list_on_its_way(root)) root.session_records_newer.clear();
}

// The sessions of the sidebar the list says the engine no longer has: one asked for by id that
// the engine says it does not have, and one of a folder listed whole that the listing lacks. A
// session in a worktree is listed where the engine keeps it, which the folder need not be, and
// one an event told of since the list was read may be newer than it: neither is taken for gone.
std::vector<std::string> sessions_gone(const Root& root, const message::SessionsListed& m) {
  std::vector<std::string> gone;
  for (const SessionEntry& entry : root.model.sessions) {
    if (root.session_records_newer.contains(entry.id) ||
        std::ranges::find(*m.sessions, entry.id, &blocking::Session::id) != m.sessions->end())
      continue;
    const bool asked = std::ranges::find(m.gone, entry.id) != m.gone.end();
    const bool listed_there = !entry.worktree && std::ranges::any_of(m.folders, [&](const auto& f) {
      return same_folder(f, entry.directory);
    });
    if (asked || listed_there) gone.push_back(entry.id);
  }
  return gone;
}

}  // namespace

void apply_listed_sessions(Root& root, message::SessionsListed& m) {
  root.session_list_loading = false;
  if (m.sessions && !std::exchange(root.session_list_stale, false)) {
    const std::vector<std::string> gone = sessions_gone(root, m);
    apply_session_list_read(root, *m.sessions, AppModel::Unlisted::go);
    // Deleted elsewhere while no event told of it: it leaves by the road a deleted session takes.
    for (const std::string& id : gone) forget_deleted_session(root, id, true);
  }
  end_session_list_read(root);
  if (std::exchange(root.session_list_again, false)) request_session_list(root);
}

void apply_new_session_list(Root& root,
                            const std::optional<std::vector<blocking::Session>>& listed) {
  if (root.new_session_lists > 0) --root.new_session_lists;
  if (listed) {
    apply_session_list_read(root, *listed, AppModel::Unlisted::stay);
    note_session_list_newer(root);
  }
  end_session_list_read(root);
}

void note_new_session_list(Root& root) { ++root.new_session_lists; }

void note_session_list_newer(Root& root) {
  if (!root.session_list_loading) return;
  root.session_list_stale = true;
  root.session_list_again = true;
}

void note_session_record_newer(Root& root, const std::string& id) {
  if (session_list_on_its_way(root)) root.session_records_newer.insert(id);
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
