// The visible fields that mirror the active session's entries of the per-session stores.
#include "app/src/model/active_session_view.h"

#include "app/src/model/app_model.h"
#include "app/src/model/total_order.h"
#include "app/src/model/usage_totals.h"
#include "app/src/model/wall_clock.h"
#include "quelvarine/src/blocking/records/provider_entry.h"

#include <algorithm>

namespace app {

namespace {

// Gives a pointer into the map itself, or null when there is no id or no entry under it, so "no
// active session" and "nothing stored" look alike to callers. The pointer must not be kept past a
// change to that map.
template <class Map>
const typename Map::mapped_type* entry_of(const Map& map, const std::optional<std::string>& id) {
  if (!id) return nullptr;
  const auto it = map.find(*id);
  return it == map.end() ? nullptr : &it->second;
}

// Whether `id` is `ancestor` or one of its descendants along the sessions' parents.
bool is_session_within(const std::vector<SessionEntry>& sessions, const std::string& id,
                       const std::string& ancestor) {
  std::string current = id;
  // The bound ends the walk should the parents form a loop. Three sessions in one chain need at
  // most three rounds, and four are allowed.
  for (std::size_t steps = 0; steps <= sessions.size(); ++steps) {
    if (current == ancestor) return true;
    const auto entry = std::find_if(sessions.begin(), sessions.end(),
                                    [&](const SessionEntry& e) { return e.id == current; });
    // The comparison above comes before this lookup, so an ancestor that is not itself in the list
    // is still found through a child naming it as parent.
    if (entry == sessions.end() || !entry->parent_id) return false;
    current = *entry->parent_id;
  }
  return false;
}

// The view's copy of a store's entry, copied only when it differs: most rebuilds find it as it
// was, and a comparison takes no memory.
template <class T>
void mirror(std::vector<T>& shown, const std::vector<T>* stored) {
  if (!stored)
    shown.clear();
  else if (shown != *stored)
    shown = *stored;
}

}  // namespace

void refresh_active_session_view(AppModel& m) {
  const std::optional<std::string> active = m.active_session_id;
  m.pending.permission.reset();
  if (const auto* list = entry_of(m.permission_requests, active))
    for (const auto& r : *list)
      if (r.permission != "exit_plan_mode") {
        // The first request that is not a plan's is shown; plan requests go to `pending.plan`
        // below.
        m.pending.permission = r;
        break;
      }
  m.pending.question.reset();
  if (const auto* list = entry_of(m.question_requests, active); list && !list->empty())
    m.pending.question = list->front();
  m.pending.plan.reset();
  if (const auto* request = m.pending_plan_request()) {
    // A plan request without a text under "plan" still sets `pending.plan`, to an empty text, so
    // the waiting request is not lost.
    const json::Value* plan_text = request->metadata.find("plan");
    m.pending.plan =
        TextValue{plan_text && plan_text->is_string() ? plan_text->as_string() : std::string()};
  }
  m.plan.reset();
  if (const auto* proposed = entry_of(m.proposed_plans, active)) m.plan = TextValue{*proposed};
  m.settings.agent = m.active_session_agent().value_or("build");
  mirror(m.todos, entry_of(m.session_todos, active));
  mirror(m.diff.files, entry_of(m.session_diffs, active));
  mirror(m.diff.comments, entry_of(m.review_comments, active));
  // `default_permission_mode` counts only while no session is active; a session with no stored
  // mode gets `PermissionMode::Default` instead.
  if (!active) {
    m.settings.permission_mode = m.default_permission_mode;
  } else {
    const auto* mode = entry_of(m.permission_modes, active);
    m.settings.permission_mode = mode ? *mode : blocking::PermissionMode::Default;
  }
  m.usage = usage_of(entry_of(m.message_infos, active), m.provider_list,
                     active ? &m.usage_totals[*active] : nullptr);
  m.refresh_banner();
  m.settings.model = m.effective_session_model();
}

// The answer speaks of the tasks alone: a change to the other mirrored fields is not reported.
bool AppModel::rebuild_active_session_view() {
  refresh_active_session_view(*this);
  return rebuild_tasks();
}

const blocking::PermissionRequest* AppModel::pending_plan_request() const {
  const auto* list = entry_of(permission_requests, active_session_id);
  if (!list) return nullptr;
  for (const auto& r : *list)
    if (r.permission == "exit_plan_mode") return &r;
  return nullptr;
}

void AppModel::refresh_banner() {
  // A window-wide notice (filed under no session) shows when the active session has none.
  const auto* own = entry_of(banners, active_session_id);
  const auto* window_wide = entry_of(banners, std::optional<std::string>(""));
  if (own)
    banner = *own;
  else if (window_wide)
    banner = *window_wide;
  else
    banner.reset();
}

// None means the session has messages but no chosen model, which lets `effective_session_model`
// read the model off those messages. A session without messages takes the default.
std::optional<std::string> AppModel::session_model(const std::optional<std::string>& id) const {
  if (!id) return default_model;
  if (const auto* chosen = entry_of(session_models, id)) return *chosen;
  if (const auto* infos = entry_of(message_infos, id); infos && !infos->empty())
    return std::nullopt;
  return default_model;
}

std::optional<std::string> AppModel::active_session_model() const {
  return session_model(active_session_id);
}

std::optional<std::string> AppModel::effective_session_model() const {
  if (auto chosen = active_session_model()) return chosen;
  if (const auto* infos = entry_of(message_infos, active_session_id)) {
    // The user's messages are searched first, newest to oldest, and the other fields only if none
    // names a model. With a user message on a/x followed by a reply on b/y, the answer is "a/x".
    for (auto it = infos->rbegin(); it != infos->rend(); ++it)
      if (it->role == "user" && it->model)
        return it->model->provider_id + "/" + it->model->model_id;
    for (auto it = infos->rbegin(); it != infos->rend(); ++it)
      if (!it->provider_id.empty() && !it->model_id.empty())
        return it->provider_id + "/" + it->model_id;
  }
  return configured_model;
}

std::optional<std::string> AppModel::session_agent(const std::optional<std::string>& id) const {
  if (const auto* agent = entry_of(session_agents, id)) return *agent;
  return std::nullopt;
}

std::optional<std::string> AppModel::active_session_agent() const {
  return session_agent(active_session_id);
}

bool AppModel::rebuild_tasks() {
  const bool any_child = std::any_of(sessions.begin(), sessions.end(),
                                     [](const SessionEntry& e) { return e.parent_id.has_value(); });
  // With no engine task and no child session the list can only be empty, so it reports a change
  // just when it held something.
  if (engine_tasks.empty() && !any_child) {
    const bool had = !tasks.empty();
    tasks.clear();
    return had;
  }
  // Read once, so children first met in the same rebuild share one start and keep the order of
  // `sessions` when sorted.
  const double now = now_unix_millis();
  std::vector<TaskEntry> next;
  for (const auto& t : engine_tasks)
    if (!active_session_id || is_session_within(sessions, t.session_id, *active_session_id))
      next.push_back(t);
  for (const auto& s : sessions) {
    if (!s.parent_id) continue;
    // The active session is not its own subagent, though its own engine tasks are listed above.
    // With no active session every child is listed.
    if (active_session_id &&
        (s.id == *active_session_id || !is_session_within(sessions, s.id, *active_session_id)))
      continue;
    // `try_emplace` keeps the time of the first rebuild that met the child; a fresh time on each
    // rebuild would move the start and report a change every time.
    const double start = task_start_times.try_emplace(s.id, now).first->second;
    TaskEntry task;
    task.id = s.id;
    task.session_id = s.id;
    task.title = s.title;
    task.kind = TaskKind::Subagent;
    const auto banner_entry = banners.find(s.id);
    // Running wins over an error banner, so a child that failed and was started again shows as
    // running.
    task.status = s.running ? TaskStatus::Running
                  : banner_entry != banners.end() && banner_entry->second.kind == BannerKind::Error
                      ? TaskStatus::Error
                      : TaskStatus::Completed;
    task.start = start;
    // A child that was last updated before it was first met gets no end: with start 5000 and
    // updated 3000, the end would fall before the start.
    if (!s.running && s.updated >= start) task.end = s.updated;
    next.push_back(std::move(task));
  }
  // The sort is stable, so at equal starts engine tasks stay ahead of subagents and an unchanged
  // list compares equal below.
  std::stable_sort(next.begin(), next.end(), [](const TaskEntry& a, const TaskEntry& b) {
    return total_order_less(a.start, b.start);
  });
  const bool changed = next != tasks;
  tasks = std::move(next);
  return changed;
}

}  // namespace app
