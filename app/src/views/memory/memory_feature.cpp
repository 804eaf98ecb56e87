/*
 * Runs the memory panel's searches and its two-step forget on the panel's record. Each search
 * takes a new generation number, and its answer is applied only while that number is the latest. A
 * forget is a pending confirmation: a dry run fills its preview, the confirmed run removes the
 * memories, and the last search is then repeated. The frame carries notices and the wish for a new
 * overview back to the caller.
 */
#include "app/src/views/memory/memory_feature.h"

#include "app/src/model/app_model.h"
#include "app/src/model/memory_text.h"
#include "app/src/model/paths.h"
#include "app/src/model/session_title.h"
#include "app/src/work/memory_requests.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace app {

namespace {

constexpr const char* kNotConnected = "Not connected to the server yet.";

}  // namespace

std::string related_memory_query(const AppModel& model) {
  const SessionEntry* session = nullptr;
  if (model.active_session_id) {
    auto it = std::ranges::find(model.sessions, *model.active_session_id, &SessionEntry::id);
    if (it != model.sessions.end()) session = &*it;
  }
  if (session) {
    std::string title = display_session_title(session->title);
    // The placeholder title says nothing about the session, so its folder's name is searched
    // instead, the worktree's before the directory's.
    if (title != "New session") return title;
    const std::string& folder =
        session->worktree && !session->worktree->empty() ? *session->worktree : session->directory;
    if (!folder.empty()) return folder_name(folder);
  }
  return folder_name(model.active_project);
}

void start_memory_search(MemoryFrame& f, std::string text, bool searched) {
  MemoryPanelState& memory = f.memory;
  // Returning before the generation rises keeps a search already under way valid.
  if (!f.engine) {
    memory.error = kNotConnected;
    return;
  }
  // If search 3 is running and this one becomes 4, the answer to 3 is ignored, failure or not.
  ++memory.generation;
  memory.loading = true;
  memory.error.reset();
  memory.searched = searched;
  memory.query = text;
  start_memory_search_request(*f.engine, std::move(text), memory.generation, f.sender);
}

void open_memory(MemoryFrame& f, std::string related_query) {
  f.memory.just_opened = true;
  f.memory.forget.reset();
  f.memory.searched = false;
  f.reread_overview = true;
  // Hits from the last opening stay listed until this search answers.
  start_memory_search(f, std::move(related_query), false);
}

void select_memory(MemoryFrame& f, Pick pick) {
  f.memory.selected = pick;
  // A confirmation belongs to the row it was asked on; a dry run that answers later finds none and
  // is dropped.
  f.memory.forget.reset();
}

void begin_forget_memory(MemoryFrame& f, std::string text) {
  if (!f.engine) {
    f.memory.error = kNotConnected;
    return;
  }
  // It starts out busy, which blocks confirming until the dry run has filled the preview.
  f.memory.forget = ForgetConfirm{text, {}, true};
  start_memory_forget_request(*f.engine, std::move(text), true, f.sender);
}

void confirm_forget_memory(MemoryFrame& f) {
  auto& forget = f.memory.forget;
  if (!forget || forget->busy || !f.engine) return;
  forget->busy = true;
  // The text is copied, not moved, because the answer is matched against it.
  start_memory_forget_request(*f.engine, forget->text, false, f.sender);
}

void cancel_forget_memory(MemoryFrame& f) { f.memory.forget.reset(); }

void apply_memory_hits(MemoryFrame& f, message::MemoryHits& m) {
  MemoryPanelState& memory = f.memory;
  if (m.request != memory.generation) return;
  memory.loading = false;
  // A failed search keeps the earlier hits and selection beside the error.
  if (!m.hits) {
    memory.error = m.hits.error();
    return;
  }
  memory.hits.clear();
  if (m.hits->is_array())
    for (const json::Value& hit : m.hits->as_array())
      if (auto read = event_text_and_time(hit))
        memory.hits.push_back(MemoryHit{std::move(read->first), std::move(read->second)});
  // The selection is a row number, not a memory. With hit 4 selected and 3 new hits, it falls back
  // to hit 0; with no hits but 2 rules, to rule 0; with neither, to none.
  const auto& s = memory.selected;
  const bool in_range = s && (s->kind == Pick::Kind::Hit ? s->index < memory.hits.size()
                                                         : s->index < f.standing_rules);
  if (in_range) return;
  if (!memory.hits.empty()) {
    memory.selected = Pick{Pick::Kind::Hit, 0};
  } else if (f.standing_rules > 0) {
    memory.selected = Pick{Pick::Kind::Rule, 0};
  } else {
    memory.selected.reset();
  }
}

void apply_memory_forgot(MemoryFrame& f, message::MemoryForgot& m) {
  MemoryPanelState& memory = f.memory;
  // An answer for a text no longer awaiting confirmation changes nothing.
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
  // With no selection left, the repeated search picks the first row.
  memory.selected.reset();
  f.asks.notice = texts.size() == 1 ? std::string("Forgot 1 memory")
                                    : fmt::format("Forgot {} memories", texts.size());
  f.reread_overview = true;
  start_memory_search(f, memory.query, memory.searched);
}

}  // namespace app
