// The permission requests, questions and plans waiting for the person, and the permission modes.
#include "app/src/model/app_model.h"

#include <algorithm>

namespace app {

namespace {

// Leaves the session's list in place even when it becomes empty. An unknown session or id changes
// nothing, so answering the same request twice has no further effect.
template <class Request>
void drop_request(SessionMap<std::vector<Request>>& lists, const std::string& session_id,
                  const std::string& id) {
  const auto it = lists.find(session_id);
  if (it == lists.end()) return;
  std::erase_if(it->second, [&](const Request& r) { return r.id == id; });
}

}  // namespace

void AppModel::note_denied_call(const blocking::PermissionRequest& request) {
  if (!request.tool) return;
  const json::Value* call = request.tool->find("callID");
  if (call && call->is_string() && !call->as_string().empty())
    denied_calls.insert(call->as_string());
}

// The list replaces the questions of all sessions, so a request it lacks is gone afterwards. The
// view is rebuilt once, after the last one is stored.
void AppModel::apply_question_requests(const std::vector<blocking::QuestionRequest>& list) {
  question_requests.clear();
  for (const auto& request : list) question_requests[request.session_id].push_back(request);
  rebuild_active_session_view();
}

void AppModel::apply_permission_requests(const std::vector<blocking::PermissionRequest>& list) {
  permission_requests.clear();
  for (const auto& request : list) {
    // Plans are recorded before the rebuild below, so the view is built with the new plan texts.
    record_plan_from_request(request);
    permission_requests[request.session_id].push_back(request);
  }
  rebuild_active_session_view();
}

// A missing or non-string plan is stored as an empty text, so an earlier plan of the session does
// not stay. With several plan requests for one session the last one counts.
void AppModel::record_plan_from_request(const blocking::PermissionRequest& request) {
  if (request.permission != "exit_plan_mode") return;
  const json::Value* plan_text = request.metadata.find("plan");
  proposed_plans[request.session_id] =
      plan_text && plan_text->is_string() ? plan_text->as_string() : std::string();
}

void AppModel::drop_answered_question(const std::string& session_id, const std::string& id) {
  drop_request(question_requests, session_id, id);
  rebuild_active_session_view();
}

void AppModel::mark_request_answered(const std::string& session_id, const std::string& id) {
  drop_request(permission_requests, session_id, id);
  rebuild_active_session_view();
}

// A session without a stored mode reads as Default, not as `default_permission_mode`, which
// applies only while no session is active.
blocking::PermissionMode AppModel::active_permission_mode() const {
  if (!active_session_id) return default_permission_mode;
  const auto it = permission_modes.find(*active_session_id);
  return it == permission_modes.end() ? blocking::PermissionMode::Default : it->second;
}

blocking::PermissionMode AppModel::set_session_permission_mode(const std::string& session_id,
                                                               blocking::PermissionMode mode) {
  const auto it = permission_modes.find(session_id);
  // Read before the assignment below overwrites it; the caller gets this as the mode to return to.
  const blocking::PermissionMode previous =
      it == permission_modes.end() ? blocking::PermissionMode::Default : it->second;
  permission_modes[session_id] = mode;
  requested_modes[session_id] = mode;
  default_permission_mode = mode;
  rebuild_active_session_view();
  return previous;
}

// The agent switch is tried first, and the mode it yields wins. If it yields none, an active Plan
// mode gives way to Default, and any other mode gives nullopt, meaning nothing to change.
std::optional<blocking::PermissionMode> AppModel::mode_after_plan_approval() {
  if (auto switched = set_session_agent("build"); switched && *switched) return *switched;
  if (active_permission_mode() == blocking::PermissionMode::Plan)
    return blocking::PermissionMode::Default;
  return std::nullopt;
}

}  // namespace app
