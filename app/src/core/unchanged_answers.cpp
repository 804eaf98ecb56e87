#include "app/src/core/unchanged_answers.h"

#include "app/src/core/root.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace app {

namespace {

namespace b = quelvarine::blocking;

// Whether the lists the model holds by session are the listed requests, grouped by their
// session in the order listed, as applying the list would make them.
template <class Request>
bool holds_listed(const SessionMap<std::vector<Request>>& held,
                  const std::vector<Request>& listed) {
  std::unordered_map<std::string_view, std::vector<const Request*>> grouped;
  for (const Request& request : listed) grouped[request.session_id].push_back(&request);
  std::size_t held_lists = 0;
  for (const auto& [session, requests] : held) {
    if (requests.empty()) continue;
    ++held_lists;
    const auto group = grouped.find(session);
    if (group == grouped.end() || group->second.size() != requests.size()) return false;
    for (std::size_t i = 0; i < requests.size(); ++i)
      if (!(*group->second[i] == requests[i])) return false;
  }
  return held_lists == grouped.size();
}

// Whether each plan the requests propose is the one the model keeps for its session.
bool holds_plans(const AppModel& model, const std::vector<b::PermissionRequest>& listed) {
  return std::all_of(listed.begin(), listed.end(), [&](const b::PermissionRequest& request) {
    if (request.permission != "exit_plan_mode") return true;
    const json::Value* text = request.metadata.find("plan");
    const std::string_view plan =
        text && text->is_string() ? std::string_view(text->as_string()) : std::string_view();
    const auto kept = model.proposed_plans.find(request.session_id);
    return kept != model.proposed_plans.end() && kept->second == plan;
  });
}

// Files with the same counts and lines; the lines are compared, not where they are kept.
bool same_files(const std::vector<DiffFileEntry>& a, const std::vector<DiffFileEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const DiffFileEntry& x, const DiffFileEntry& y) {
                      if (x.path != y.path || x.additions != y.additions ||
                          x.deletions != y.deletions || x.binary != y.binary ||
                          x.past_budget != y.past_budget || x.rows_left_out != y.rows_left_out)
                        return false;
                      if (x.lines == y.lines) return true;
                      return x.lines && y.lines && *x.lines == *y.lines;
                    });
}

bool changes_nothing(const Root&, const message::PendingLoaded&) { return true; }

bool changes_nothing(const Root& root, const message::Permissions& m) {
  return holds_listed(root.model.permission_requests, m.requests) &&
         holds_plans(root.model, m.requests);
}

bool changes_nothing(const Root& root, const message::Questions& m) {
  return holds_listed(root.model.question_requests, m.requests);
}

bool changes_nothing(const Root& root, const message::Todos& m) {
  const auto held = root.model.session_todos.find(m.session_id);
  return held != root.model.session_todos.end() && held->second == m.todos;
}

bool changes_nothing(const Root& root, const message::Diff& m) {
  const AppModel& model = root.model;
  // The end of this load lets a load of the active session's changes start, when they are
  // stale or were never loaded: only an answer for the active session, not stale since, is
  // the last word.
  if (!m.files || model.active_session_id != m.session_id ||
      model.diff_stale.contains(m.session_id))
    return false;
  const auto held = model.session_diffs.find(m.session_id);
  return held != model.session_diffs.end() && same_files(held->second, *m.files) &&
         same_files(model.diff.files, *m.files);
}

}  // namespace

bool answer_changes_nothing(const Root& root, const AppMessage& message) {
  if (const auto* m = get_if<message::Permissions>(&message)) return changes_nothing(root, *m);
  if (const auto* m = get_if<message::Questions>(&message)) return changes_nothing(root, *m);
  if (const auto* m = get_if<message::Todos>(&message)) return changes_nothing(root, *m);
  if (const auto* m = get_if<message::Diff>(&message)) return changes_nothing(root, *m);
  if (const auto* m = get_if<message::PendingLoaded>(&message)) return changes_nothing(root, *m);
  return false;
}

}  // namespace app
