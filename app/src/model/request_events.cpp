// Requests that wait for the person (permissions, questions), todo lists, and the events that
// raise a desktop notification.
#include "app/src/model/active_session_view.h"
#include "app/src/model/app_model.h"
#include "app/src/model/event_lookups.h"
#include "app/src/model/json_read.h"
#include "app/src/model/permission_prompt.h"
#include "app/src/model/text.h"
#include "app/src/values/record_readers.h"

#include <algorithm>

namespace app {

namespace {

// Upper bound on the notification history; record_notification drops the oldest entries beyond it.
constexpr std::size_t kKeptNotifications = 50;

// The request type picks the reader at compile time. The branches sit in a lambda with a deduced
// return type, so each reader can keep its own result type. A payload the reader refuses comes out
// as nullopt.
template <class Request>
std::optional<Request> read_request(const json::Value& properties) {
  auto read = [&] {
    if constexpr (std::is_same_v<Request, blocking::PermissionRequest>)
      return read_permission_request_value(properties);
    else
      return read_question_request_value(properties);
  }();
  if (!read) return std::nullopt;
  return std::move(*read);
}

// Puts a request at the end of its session's list, replacing an earlier copy of it.
template <class Request>
void file_request(SessionMap<std::vector<Request>>& map, Request request) {
  // Indexing creates the list when this is the session's first request.
  auto& list = map[request.session_id];
  // Erasing before appending keeps an id at most once in the list and moves a repeated one to the
  // end: [a, b] with a new a becomes [b, a].
  std::erase_if(list, [&](const Request& r) { return r.id == request.id; });
  list.push_back(std::move(request));
}

// Takes the answered request off its session's list. The lookup uses find, so a reply for an
// unknown session adds no empty list, and an id that isn't listed changes nothing.
template <class Request>
void settle_request(SessionMap<std::vector<Request>>& map, const json::Value& properties) {
  const auto list = map.find(string_field(properties, "sessionID"));
  if (list == map.end()) return;
  const std::string id = string_field(properties, "requestID");
  std::erase_if(list->second, [&](const Request& r) { return r.id == id; });
}

// Compares ids only, so a request that was asked again with other content still counts as listed.
template <class Request>
bool is_listed(const SessionMap<std::vector<Request>>& map, const Request& request) {
  const auto list = map.find(request.session_id);
  return list != map.end() && std::any_of(list->second.begin(), list->second.end(),
                                          [&](const Request& r) { return r.id == request.id; });
}

}  // namespace

// Returns true when the event was applied, and false for other event types or an unreadable
// payload, in which case nothing has changed. A reply to a request that isn't listed still returns
// true and rebuilds the view.
bool AppModel::on_request_event(const json::Value& event) {
  const std::string_view type = event_type(event);
  const json::Value& properties = event_properties(event);
  if (type == "todo.updated") {
    const json::Value* list = properties.find("todos");
    if (!list) return false;
    auto todos = read_todo_list_value(*list);
    if (!todos) return false;
    // apply_todos refreshes the view itself, so this branch returns without reaching the rebuild
    // at the end.
    apply_todos(string_field(properties, "sessionID"), std::move(*todos));
    return true;
  } else if (type == "question.asked") {
    auto request = read_request<blocking::QuestionRequest>(properties);
    if (!request) return false;
    file_request(question_requests, std::move(*request));
  } else if (type == "permission.asked") {
    auto request = read_request<blocking::PermissionRequest>(properties);
    if (!request) return false;
    // Has to come before file_request, which moves the request away.
    record_plan_from_request(*request);
    file_request(permission_requests, std::move(*request));
  } else if (type == "permission.replied") {
    // Denied from anywhere (this window's card answers it too, before the engine says so).
    if (string_field(properties, "reply") == "reject")
      if (const auto list = permission_requests.find(string_field(properties, "sessionID"));
          list != permission_requests.end())
        for (const auto& request : list->second)
          if (request.id == string_field(properties, "requestID")) note_denied_call(request);
    // Settling comes after the loop above, because note_denied_call needs the request while it is
    // still in the list.
    settle_request(permission_requests, properties);
  } else if (type == "question.replied" || type == "question.rejected") {
    settle_request(question_requests, properties);
  } else {
    return false;
  }
  rebuild_active_session_view();
  return true;
}

void AppModel::apply_todos(std::string session, std::vector<blocking::Todo> todos) {
  session_todos.insert_or_assign(std::move(session), std::move(todos));
  refresh_active_session_view(*this);
}

// Must see an asked event before on_request_event files it: a request already in the lists is
// taken for a repeat and raises nothing. A note that is returned has also been added to the
// history.
std::optional<NotificationEntry> AppModel::decide_event_notification(const json::Value& event,
                                                                     std::uint64_t now) {
  const std::string_view type = event_type(event);
  const json::Value& properties = event_properties(event);
  if (type == "session.status" && properties.pointer("/status/type")) {
    // Any status other than idle lets the session notify again the next time it goes idle. An idle
    // status falls through to the check below.
    if (string_at(properties, "/status/type") != "idle") {
      notified_idle.erase(string_field(properties, "sessionID"));
      return std::nullopt;
    }
  }
  std::optional<NotificationEntry> note;
  if (const auto idle = idle_session_id(event)) {
    // The idle path checks the setting and records its own note, so it returns here rather than
    // being recorded twice.
    return decide_idle_notification(*idle, now);
  } else if (type == "permission.asked") {
    auto request = read_request<blocking::PermissionRequest>(properties);
    if (!request || is_listed(permission_requests, *request)) return std::nullopt;
    note = NotificationEntry{"quelvarine needs your approval",
                             permission_prompt(*request, active_project).title, now};
  } else if (type == "question.asked") {
    auto request = read_request<blocking::QuestionRequest>(properties);
    if (!request || is_listed(question_requests, *request)) return std::nullopt;
    // This view points into the request, which ends with this branch, so the note below takes a
    // copy.
    const std::string_view first = request->questions.empty()
                                       ? std::string_view{}
                                       : trim_unicode(request->questions.front().question);
    note = NotificationEntry{
        "quelvarine has a question",
        first.empty() ? "The agent is waiting on your answer" : std::string(first), now};
  }
  if (!note || !settings.notifications) return std::nullopt;
  record_notification(*note);
  return note;
}

// Yields a note at most once per run, and only while the model still marks the session as running
// or busy. Once those marks are cleared, the same idle event yields nothing.
std::optional<NotificationEntry> AppModel::decide_idle_notification(const std::string& idle,
                                                                    std::uint64_t now) {
  const auto entry = std::find_if(sessions.begin(), sessions.end(),
                                  [&](const SessionEntry& e) { return e.id == idle; });
  const bool was_running =
      (entry != sessions.end() && entry->running) || busy_sessions.contains(idle);
  // The insert runs only for a session that was running, and it fails when the session was already
  // notified.
  if (!was_running || !notified_idle.insert(idle).second) return std::nullopt;
  const std::string_view title =
      entry == sessions.end() ? std::string_view{} : trim_unicode(entry->title);
  NotificationEntry note{"quelvarine finished", title.empty() ? "New session" : std::string(title),
                         now};
  // Checked after the session is marked as notified, so switching notifications on later doesn't
  // announce a run that had already ended.
  if (!settings.notifications) return std::nullopt;
  record_notification(note);
  return note;
}

void AppModel::record_notification(NotificationEntry entry) {
  notifications.push_back(std::move(entry));
  // With 51 entries the erased range is just the first one; a longer list is cut to the newest 50
  // in one step.
  if (notifications.size() > kKeptNotifications)
    notifications.erase(notifications.begin(),
                        notifications.end() - static_cast<std::ptrdiff_t>(kKeptNotifications));
}

}  // namespace app
