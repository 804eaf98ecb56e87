/*
 * Drives the memory panel's searches and its two-step forgetting. A search starts either from text
 * the person typed or from a query derived from the active session; both go through
 * start_memory_search, and the worker's answer comes back as a message that fills the hits and
 * settles the selection. Forgetting first makes a dry run for the preview and removes only after
 * confirmation. Both kinds of request share the panel state in the model, where the generation
 * number and the text to forget decide which answers still count.
 */
#include "app/src/core/memory_panel_commands.h"

#include "app/src/core/memory_view_state.h"
#include "app/src/core/rail_state.h"
#include "app/src/core/root.h"
#include "app/src/core/session_client.h"
#include "app/src/model/memory_text.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_title.h"
#include "app/src/model/text.h"
#include "app/src/work/memory_requests.h"
#include "ui/src/ui.h"

#include <fmt/format.h>
#include <algorithm>

namespace app {

namespace {

// Zero as long as the rail's info is absent or its memory is not the built-in one, so no rule can
// then be selected.
std::size_t standing_rule_count(const Root& root) {
  if (!root.rail->info || !root.rail->info->memory.builtin) return 0;
  return root.rail->info->memory.rules.size();
}

// The active session's client comes first, then one for the active project's folder; nullopt means
// there is no connection yet.
std::optional<quelvarine::BlockingClient> memory_client(const Root& root) {
  if (!root.blocking) return std::nullopt;
  if (root.model.active_session_id) return client_for_session(root, *root.model.active_session_id);
  return root.blocking->with_directory(root.model.active_project);
}

// The rail reads the overview (counts and standing rules) again at the next refresh.
void reread_rail(Root& root) { root.rail->folder.reset(); }

}  // namespace

// Tries the session's title, then its worktree or, when that is missing or empty, its directory,
// and last the active project. The title "New session" says nothing about the work, so it is
// passed over.
std::string related_memory_query(const AppModel& model) {
  const SessionEntry* session = nullptr;
  if (model.active_session_id) {
    auto it = std::ranges::find(model.sessions, *model.active_session_id, &SessionEntry::id);
    if (it != model.sessions.end()) session = &*it;
  }
  if (session) {
    std::string title = display_session_title(session->title);
    if (title != "New session") return title;
    const std::string& folder =
        session->worktree && !session->worktree->empty() ? *session->worktree : session->directory;
    if (!folder.empty()) return folder_name(folder);
  }
  return folder_name(model.active_project);
}

void start_memory_search(Root& root, std::string text, bool searched) {
  MemoryPanelState& memory = root.model.memory;
  auto client = memory_client(root);
  if (!client) {
    memory.error = "Not connected to the server yet.";
    return;
  }
  // Numbers this search so that answers to earlier ones can be told apart; it changes only once a
  // client is at hand.
  ++memory.generation;
  memory.loading = true;
  memory.error.reset();
  memory.searched = searched;
  memory.query = text;
  start_memory_search_request(std::move(*client), std::move(text), memory.generation, root.sender);
}

void open_memory_panel(Root& root) {
  MemoryPanelState& memory = root.model.memory;
  root.model.overlays[Overlay::Memory] = true;
  memory.just_opened = true;
  memory.forget.reset();
  memory.searched = false;
  reread_rail(root);
  start_memory_search(root, related_memory_query(root.model), false);
}

void hide_memory_panel(Root& root) {
  root.model.memory.forget.reset();
  root.view.memory->search_events.reset();
  root.view.memory->search_field.reset();
}

void keep_related_memory_current(Root& root) {
  const MemoryPanelState& memory = root.model.memory;
  // A typed search is left alone, and a running one is allowed to finish before the derived query
  // is compared again.
  if (!root.model.overlays[Overlay::Memory] || memory.searched || memory.loading) return;
  std::string query = related_memory_query(root.model);
  if (query != memory.query) start_memory_search(root, std::move(query), false);
}

void select_memory(Root& root, Pick pick) {
  root.model.memory.selected = pick;
  root.model.memory.forget.reset();
}

void begin_forget_memory(Root& root, std::string text) {
  auto client = memory_client(root);
  if (!client) {
    root.model.memory.error = "Not connected to the server yet.";
    return;
  }
  // The text is copied here because the request below takes it by move, and the answer is matched
  // against this copy.
  root.model.memory.forget = ForgetConfirm{text, {}, true};
  start_memory_forget_request(std::move(*client), std::move(text), true, root.sender);
}

void confirm_forget_memory(Root& root) {
  auto& forget = root.model.memory.forget;
  // Busy covers the dry run as well as the removal, so nothing can be confirmed before the preview
  // is in, nor sent twice.
  if (!forget || forget->busy) return;
  auto client = memory_client(root);
  if (!client) return;
  forget->busy = true;
  start_memory_forget_request(std::move(*client), forget->text, false, root.sender);
}

void cancel_forget_memory(Root& root) { root.model.memory.forget.reset(); }

json::Value run_command(CommandFrame& f, command::SearchMemory& c) {
  Root& root = f.root;
  const std::string text(trim_unicode(c.query));
  if (!root.model.overlays[Overlay::Memory]) {
    RootCommand open = command::OpenMemory{};
    (void)dispatch_in_frame(f, open);
  }
  // The panel is opened before this search starts, so the typed query gets the newest generation.
  // Blank text only opens the panel.
  if (!text.empty()) start_memory_search(root, text, true);
  return ok_result();
}

void handle_message(Root& root, message::MemoryHits& m) {
  MemoryPanelState& memory = root.model.memory;
  // With searches 4 and 5 under way, answer 4 is dropped here and the panel stays loading until 5
  // arrives.
  if (m.request != memory.generation) return;
  memory.loading = false;
  if (!m.hits) {
    memory.error = m.hits.error();
    return;
  }
  memory.hits.clear();
  if (m.hits->is_array())
    for (const json::Value& hit : m.hits->as_array())
      if (auto read = event_text_and_time(hit))
        memory.hits.push_back(MemoryHit{std::move(read->first), std::move(read->second)});
  const std::size_t rules = standing_rule_count(root);
  const auto& s = memory.selected;
  // The selection is an index, so it may point past the new list: hit 4 with three hits left falls
  // back to hit 0, or to rule 0 when there are no hits.
  const bool in_range =
      s && (s->kind == Pick::Kind::Hit ? s->index < memory.hits.size() : s->index < rules);
  if (in_range) return;
  if (!memory.hits.empty()) {
    memory.selected = Pick{Pick::Kind::Hit, 0};
  } else if (rules > 0) {
    memory.selected = Pick{Pick::Kind::Rule, 0};
  } else {
    memory.selected.reset();
  }
}

void handle_message(Root& root, message::MemoryForgot& m) {
  MemoryPanelState& memory = root.model.memory;
  // Matching by text drops an answer that comes after the person cancelled or chose another
  // memory.
  if (!memory.forget || memory.forget->text != m.key) return;
  if (!m.memories) {
    memory.forget.reset();
    memory.error = "Could not forget it: " + m.memories.error();
    return;
  }
  std::vector<std::string> texts;
  if (m.memories->is_array())
    for (const json::Value& t : m.memories->as_array()) texts.push_back(t.as_string());
  if (m.dry_run) {
    memory.forget->preview = std::move(texts);
    memory.forget->busy = false;
    return;
  }
  memory.forget.reset();
  memory.selected.reset();
  root.view.notice_to_show = texts.size() == 1 ? std::string("Forgot 1 memory")
                                               : fmt::format("Forgot {} memories", texts.size());
  reread_rail(root);
  // Repeats the same query in the same mode, so the list is read again without what was forgotten.
  start_memory_search(root, memory.query, memory.searched);
}

}  // namespace app
