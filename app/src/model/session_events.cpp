// The life of each session on the event stream: its status, its record, its background tasks
// and the marks that send its changes back to the engine.
#include "app/src/model/app_model.h"
#include "app/src/model/json_read.h"
#include "app/src/model/part_labels.h"
#include "app/src/model/session_bookkeeping.h"
#include "app/src/model/session_reverts.h"
#include "app/src/model/text.h"
#include "app/src/model/wall_clock.h"
#include "app/src/values/record_readers.h"

#include <algorithm>

namespace app {

namespace {

// The largest 32-bit unsigned value; converting a larger double to `std::uint32_t` would be
// undefined, so pids are capped here.
constexpr double kLargestPid = 4294967295.0;

TaskEntry task_from_properties(const json::Value& p) {
  TaskEntry task;
  task.id = string_field(p, "id");
  task.title = std::string(trim_unicode(string_field(p, "command")));
  const std::string status = string_field(p, "status");
  // Any status other than these two, a missing one included, counts as an error.
  task.status = status == "running"     ? TaskStatus::Running
                : status == "completed" ? TaskStatus::Completed
                                        : TaskStatus::Error;
  if (auto pid = number_at(p, "/pid"); pid && *pid > 0)
    task.pid = static_cast<std::uint32_t>(std::min(*pid, kLargestPid));
  task.start = number_at(p, "/startTime").value_or(now_unix_millis());
  task.end = number_at(p, "/endTime");
  task.session_id = string_field(p, "sessionID");
  task.part_id = string_field(p, "partID");
  const json::Value* background = p.find("isBackground");
  // Only a JSON `true` counts; a missing value or another type means a foreground task.
  task.background = background && background->is_bool() && background->as_bool();
  task.kind = TaskKind::Shell;
  return task;
}

}  // namespace

// Lays the choices kept in the model over the engine's record: pending title, pin, worktree and
// folder. Rows can therefore be rebuilt from any record without losing them. `running` comes from
// the caller, as it is not taken from the record.
SessionEntry session_entry_from_record(const AppModel& model, const blocking::Session& session,
                                       bool running) {
  SessionEntry entry;
  entry.id = session.id;
  const auto pending = model.pending_titles.find(session.id);
  entry.title = pending != model.pending_titles.end() ? pending->second : session.title;
  entry.running = running;
  entry.parent_id = session.parent_id;
  entry.pinned =
      std::find(model.pinned.begin(), model.pinned.end(), session.id) != model.pinned.end();
  entry.directory = session.directory;
  // A session made in a worktree sorts under its project folder.
  if (const auto wt = model.worktrees.find(session.id); wt != model.worktrees.end()) {
    entry.directory = wt->second.project;
    entry.worktree = wt->second.directory;
  }
  // Comes after the worktree so that it wins: a folder chosen by hand replaces the project
  // directory and clears the worktree.
  if (const auto chosen = model.session_folders.find(session.id);
      chosen != model.session_folders.end()) {
    entry.directory = chosen->second;
    entry.worktree.reset();
  }
  entry.updated = session.time.updated;
  return entry;
}

void AppModel::apply_session_status(const json::Value& event) {
  if (event_type(event) != "session.status") return;
  const json::Value& properties = event_properties(event);
  const auto status = string_at(properties, "/status/type");
  std::optional<BannerState> retry;
  // `find` cannot return null here, because "/status/type" was just read from inside "status".
  if (status == "retry") retry = retry_banner(*properties.find("status"), now_unix_millis());
  apply_session_status_of(string_field(properties, "sessionID"), status, std::move(retry));
}

// Carries one status into the banners, the session's row, `busy_sessions` and `queue_marks`. With
// the status "retry", `retry` must hold a banner, as it is dereferenced unchecked. No status at
// all counts as not running and leaves the banners alone.
void AppModel::apply_session_status_of(const std::string& session,
                                       std::optional<std::string_view> status,
                                       std::optional<BannerState> retry) {
  bool running = false;
  const auto banner_entry = banners.find(session);
  // Worked out before any banner is replaced or erased, while `banner_entry` still points at the
  // old one.
  const bool error_shown =
      banner_entry != banners.end() && banner_entry->second.kind == BannerKind::Error;
  if (status == "retry") {
    banners.insert_or_assign(session, std::move(*retry));
    running = true;
  } else if (status == "idle") {
    // A failed turn ends idle: its error stays in view until the next turn starts.
    if (banner_entry != banners.end() && !error_shown) banners.erase(banner_entry);
  } else if (status) {
    // A session not yet in `busy_sessions` is starting a turn, which clears the old error; an
    // error that appears during a running turn stays through further busy reports. The set must
    // therefore be updated only after this test.
    if (error_shown && !busy_sessions.contains(session)) banners.erase(banner_entry);
    running = true;
  }
  refresh_banner();
  if (auto entry = std::find_if(sessions.begin(), sessions.end(),
                                [&](const SessionEntry& e) { return e.id == session; });
      entry != sessions.end())
    entry->running = running;
  if (running) {
    // `try_emplace` keeps the first time, so repeated reports within a turn do not reset its
    // start.
    busy_sessions.try_emplace(session, now_unix_millis());
  } else {
    busy_sessions.erase(session);
    // The mark belongs to the turn that just ended; left in place, it would keep
    // `mark_queue_start` from marking the next one.
    queue_marks.erase(session);
  }
}

bool AppModel::on_session_updated(const json::Value& event) {
  if (event_type(event) != "session.updated") return false;
  const json::Value* info = event.pointer("/properties/info");
  if (!info) return false;
  auto record = read_session_value(*info);
  if (!record) return false;
  return apply_session_record(std::move(*record));
}

bool AppModel::apply_session_record(blocking::Session record) {
  // A record that arrives late for a forgotten session must not bring back its revert point or
  // mode.
  if (forgotten_sessions.contains(record.id)) return false;
  set_session_revert(revert_points, record.id, record.revert);
  permission_modes.insert_or_assign(record.id, blocking::known_permission_mode(record).value_or(
                                                   blocking::PermissionMode::Default));
  // The line above may have overwritten a mode that was requested here but is not yet in the
  // record; this puts it back.
  reapply_requested_modes(*this);
  const auto entry = std::find_if(sessions.begin(), sessions.end(),
                                  [&](const SessionEntry& e) { return e.id == record.id; });
  // A session without a row is not added to the list, but its revert point and mode were stored,
  // so the view is rebuilt and true returned.
  if (entry == sessions.end()) {
    rebuild_active_session_view();
    return true;
  }
  // The pending title is dropped once the record carries the same one. Until then it stays and the
  // rebuilt row goes on showing it, so a record with the old title does not undo a rename.
  if (const auto pending = pending_titles.find(record.id);
      pending != pending_titles.end() && pending->second == record.title)
    pending_titles.erase(pending);
  *entry = session_entry_from_record(*this, record, entry->running);
  // The new row may carry another `updated` time or folder, so the order is renewed before the
  // view is rebuilt.
  order_session_list();
  rebuild_active_session_view();
  return true;
}

bool AppModel::on_task_event(const json::Value& event) {
  const std::string_view type = event_type(event);
  const json::Value& properties = event_properties(event);
  bool changed = false;
  if (type == "task.created" || type == "task.updated") {
    // Tasks are matched by id, so an event without one is ignored.
    if (auto id = string_at(properties, "/id"); id && !id->empty()) {
      TaskEntry task = task_from_properties(properties);
      const auto same = std::find_if(engine_tasks.begin(), engine_tasks.end(),
                                     [&](const TaskEntry& t) { return t.id == task.id; });
      if (same == engine_tasks.end()) {
        engine_tasks.push_back(std::move(task));
        // An update that equals the stored task does not count as a change.
        changed = true;
      } else if (!(*same == task)) {
        *same = std::move(task);
        changed = true;
      }
    }
  } else if (type == "task.removed") {
    const std::string id = string_field(properties, "id");
    changed = std::erase_if(engine_tasks, [&](const TaskEntry& t) { return t.id == id; }) > 0;
  }
  // `rebuild_tasks` stands on the left so that it runs for every event; with the operands swapped,
  // a change already found would skip it.
  return rebuild_tasks() || changed;
}

void AppModel::mark_changes_stale(const json::Value& event) {
  const std::string_view type = event_type(event);
  const json::Value& properties = event_properties(event);
  std::string session;
  if (type == "file.edited")
    session = active_session_id.value_or("");
  else if (type == "session.diff" || type == "session.idle" ||
           (type == "session.status" && string_at(properties, "/status/type") == "idle"))
    session = string_field(properties, "sessionID");
  mark_session_changes_stale(std::move(session));
}

void AppModel::mark_session_changes_stale(std::string session) {
  // An empty id means the event concerned no session; marking the same session twice leaves one
  // mark.
  if (!session.empty()) diff_stale.insert(std::move(session));
}

}  // namespace app
