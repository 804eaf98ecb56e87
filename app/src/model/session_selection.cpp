/*
 * Moves the active session, the split view and the composer together, so that they agree on which
 * session is which. Switching takes the composer's content out, parks it under the old id and
 * brings in what was parked under the new one. Forgetting a session first wipes it from the
 * model's maps and lists and, if it was active, switches to a successor by the same path.
 * Functions here that change the active or split id outside a plain reset finish by rebuilding the
 * split's id pair.
 */
#include "app/src/model/session_selection.h"

#include <algorithm>
#include <compare>
#include <utility>

namespace app {
namespace {

// The parked value of `id`, taken out of the map (empty when there is none).
template <typename T>
T take_parked(SessionMap<T>& map, const std::string& id) {
  // Taking the entry out leaves a draft in one place, the composer or the map, and never creates
  // an entry for an unknown id.
  auto node = map.extract(id);
  return node.empty() ? T{} : std::move(node.mapped());
}

template <typename T>
void park(SessionMap<T>& map, const std::string& id, T value) {
  // An empty value erases the entry, so a cleared composer also clears what was parked before.
  if (value.empty()) {
    map.erase(id);
  } else {
    map.insert_or_assign(id, std::move(value));
  }
}

template <typename... Maps>
void erase_from(const std::string& id, Maps&... maps) {
  (maps.erase(id), ...);
}

}  // namespace

void activate_session(AppModel& model, std::optional<std::string> id) {
  if (id == model.active_session_id) return;
  std::optional<std::string> old = std::exchange(model.active_session_id, std::nullopt);
  std::string text = std::exchange(model.composer.text, {});
  std::vector<Attachment> attachments = std::exchange(model.composer.attachments, {});
  // What was typed with no session active is parked under the empty id, so it comes back when
  // the person returns to start the next new session.
  // An empty composer with no session active leaves an earlier parked draft alone.
  if (old || !attachments.empty())
    park(model.draft_attachments, old.value_or(""), std::move(attachments));
  if (old || !text.empty()) park(model.drafts, old.value_or(""), std::move(text));
  model.composer.text = take_parked(model.drafts, id.value_or(""));
  model.composer.attachments = take_parked(model.draft_attachments, id.value_or(""));
  model.active_session_id = id;
  // Activating the session in the split swaps the two: with A active and B split, B becomes active
  // and A moves to the split with its transcript. The main transcript is left empty, hence the new
  // revision.
  if (id && model.split.session_id == id) {
    model.split.session_id = old;
    model.split.transcript = std::exchange(model.transcript, {});
    ++model.transcript_revision;
  }
  refresh_split_ids(model);
  model.composer.suggestions.clear();
  model.chapters.clear();
  model.scroll.message_id.reset();
}

void clear_transcript(AppModel& model) {
  model.transcript.clear();
  ++model.transcript_revision;
  model.chapters.clear();
  model.scroll.message_id.reset();
}

ForgetResult forget_session(AppModel& model, const std::string& id) {
  // The id stays remembered, so apply_session_list() skips the session if a later list still names
  // it.
  model.forgotten_sessions.insert(id);
  erase_from(id, model.pending_titles, model.permission_modes, model.requested_modes,
             model.session_models, model.session_agents, model.modes_before_plan,
             model.proposed_plans, model.permission_requests, model.question_requests,
             model.session_todos, model.message_infos, model.busy_sessions, model.queue_marks,
             model.notified_idle, model.drafts, model.draft_attachments, model.review_comments,
             model.banners, model.revert_points, model.rewound_prompts, model.session_diffs,
             model.task_start_times, model.usage_totals, model.unseen_turns);
  model.diff_stale.erase(id);
  if (model.split.session_id == id) close_split_view(model);
  std::erase_if(model.sessions, [&](const SessionEntry& e) { return e.id == id; });
  std::erase(model.pinned, id);
  for (Group& group : model.groups) std::erase(group.session_ids, id);
  // Runs before the successor is chosen, so "first" below means first in the fresh order, pinned
  // entries leading.
  model.refresh_session_list();
  if (model.active_session_id != id) return {};

  model.transcript.clear();
  ++model.transcript_revision;
  model.rebuild_chapters();
  std::optional<std::string> successor;
  auto top = std::ranges::find_if(model.sessions,
                                  [](const SessionEntry& e) { return !e.parent_id.has_value(); });
  if (top != model.sessions.end()) {
    successor = top->id;
  } else if (!model.sessions.empty()) {
    successor = model.sessions.front().id;
  }
  // Emptying the composer and the active id before the switch keeps activate_session() from
  // parking the forgotten session's draft again.
  model.composer.text.clear();
  model.composer.attachments.clear();
  model.active_session_id.reset();
  activate_session(model, successor);
  model.rebuild_active_session_view();
  return ForgetResult{.was_active = true, .successor = std::move(successor)};
}

// Returns a copy of the entry, or nothing when no session is active or no other top-level session
// is left.
std::optional<SessionEntry> split_candidate(const AppModel& model) {
  if (!model.active_session_id || model.sessions.empty()) return std::nullopt;
  const SessionEntry* best = nullptr;
  for (const SessionEntry& entry : model.sessions) {
    if (entry.id == model.active_session_id || entry.id == model.split.session_id ||
        entry.parent_id) {
      continue;
    }
    // Strictly greater, so the earlier of two equal times stays.
    if (best == nullptr || std::strong_order(entry.updated, best->updated) > 0) best = &entry;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

std::expected<bool, std::string> show_in_split(AppModel& model, const std::string& id) {
  if (!model.active_session_id) return std::unexpected("no active session");
  if (*model.active_session_id == id) {
    return std::unexpected("that session is already the active one");
  }
  if (std::ranges::find(model.sessions, id, &SessionEntry::id) == model.sessions.end()) {
    return std::unexpected("no such session: " + id);
  }
  if (model.split.session_id == id) return false;
  model.split.session_id = id;
  // The old transcript belongs to the session shown before, so it goes when the id changes.
  model.split.transcript.clear();
  refresh_split_ids(model);
  return true;
}

void close_split_view(AppModel& model) {
  model.split.session_id.reset();
  model.split.docked = false;
  model.split.transcript.clear();
  refresh_split_ids(model);
}

void refresh_split_ids(AppModel& model) {
  // Holds either both ids, the active one first, or none at all.
  model.split.session_ids.clear();
  if (model.active_session_id && model.split.session_id) {
    model.split.session_ids = {*model.active_session_id, *model.split.session_id};
  }
}

}  // namespace app
