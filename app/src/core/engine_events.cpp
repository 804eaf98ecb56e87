// One engine event on the UI thread: the requests it makes the root start, then the model's
// event handlers in their fixed order.
#include "app/src/core/engine_events.h"

#include "app/src/core/changes_commands.h"
#include "app/src/core/root.h"
#include "app/src/core/session_messages.h"
#include "app/src/core/session_requests.h"
#include "app/src/core/split_view.h"
#include "app/src/model/display.h"
#include "app/src/model/event_lookups.h"
#include "app/src/model/json_read.h"
#include "app/src/model/transcript_events.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/views/plugins/panel_commands.h"
#include "app/src/work/newest_messages_request.h"
#include "app/src/work/notification_shower.h"

#include <algorithm>

namespace app {

namespace {

bool knows_session(const AppModel& model, std::string_view id) {
  return std::any_of(model.sessions.begin(), model.sessions.end(),
                     [&](const SessionEntry& e) { return e.id == id; });
}

// The new message of a "message.updated" is read with the newest messages of the session, all
// that a reload would add to what the transcript holds.
void read_newest_messages(Root& root, const json::Value& event) {
  if (!root.blocking || !root.model.active_session_id) return;
  std::string id(string_at(event, "/properties/info/id").value_or(""));
  const std::size_t limit = newest_limit_reaching(root.model, id);
  std::string session = *root.model.active_session_id;
  start_newest_messages_request(
      *root.blocking, session, limit,
      [session, id = std::move(id)](Root& r, std::optional<ReadMessages> read) {
        take_newest_messages(r, session, read, {id});
      },
      root.sender);
}

std::uint64_t now_for_notification() {
  const double now = now_unix_millis();
  return now <= 0 ? 0 : static_cast<std::uint64_t>(now);
}

}  // namespace

void apply_model_event_handlers(AppModel& model, const json::Value& event) {
  model.apply_session_status(event);
  model.apply_banner_event(event);
  model.on_request_event(event);
  model.on_session_updated(event);
  model.on_message_updated(event);
  model.mark_changes_stale(event);
  model.on_task_event(event);
}

void handle_engine_event(Root& root, json::Value event) {
  AppModel& model = root.model;
  // A part taken while the transcript loads is kept for the loaded one; it is moved there once
  // every handler has read it.
  bool hold = false;
  if (auto deleted = deleted_session_id(event)) on_session_deleted_event(root, *deleted);
  const std::string_view type = event_type(event);
  const auto info_id = string_at(event, "/properties/info/id");
  const bool known = info_id && knows_session(model, *info_id);
  if (type == "session.created" || (type == "session.updated" && info_id && !known))
    request_session_list(root);
  if (type == "mcp.status.changed") reload_mcp_status(root);
  if (type.starts_with("message.") || type.starts_with("session.")) {
    const bool taken = model.apply_active_part_update(event);
    hold = taken && root.transcript_load.session_id;
    const auto session = event_session_id(event);
    // A load under way may answer with less than the event: it is asked for once more instead.
    const bool loading = root.transcript_load.session_id.has_value();
    if (!taken && (type != "message.part.updated" || session == model.active_session_id)) {
      const InPlace left = loading ? InPlace::reload : apply_active_transcript_event(model, event);
      if (left == InPlace::reload) load_active_transcript(root);
      if (left == InPlace::read_newest) read_newest_messages(root, event);
    }
    if (!session || session == model.split.session_id) load_split_session(root);
  }
  if (type == "server.connected") note_stream_connected(root);
  if (auto note = model.decide_event_notification(event, now_for_notification()))
    start_notification_shower(std::move(*note));
  apply_model_event_handlers(model, event);

  git_status_after_idle(root, event);
  if (hold) root.held_events.push_back(std::move(event));
}

void take_newest_messages(Root& root, const std::string& session_id,
                          const std::optional<ReadMessages>& messages,
                          const std::vector<std::string>& wanted) {
  if (root.model.active_session_id != session_id) return;
  if (!messages || fill_from_newest(root.model, *messages, wanted) == InPlace::reload)
    load_active_transcript(root);
}

bool apply_loaded_transcript(Root& root, const std::string& session_id,
                             std::optional<ReadMessages>& messages, bool final_answer) {
  AppModel& model = root.model;
  const bool active = model.active_session_id == session_id;
  if (!final_answer) {
    // The store's copy only fills an empty transcript: whatever is on screen (an event applied
    // meanwhile, an earlier load) is as new as the disk or newer, and the view never steps back.
    if (root.store_load != session_id || !active || !messages || !model.transcript.empty())
      return false;
    model.apply_transcript(std::move(*messages));
    return true;
  }
  if (root.store_load == session_id) root.store_load.reset();
  if (active && messages) model.apply_transcript(std::move(*messages));
  const auto finished = root.transcript_load.finish_transcript_load(session_id);
  if (!finished.matched) return active && messages;
  auto held = std::move(root.held_events);
  root.held_events.clear();
  if (active && messages)
    for (const auto& event : held)
      if (const json::Value* part = event.pointer("/properties/part");
          part && part_update_is_news(model.transcript, *part))
        model.apply_active_part_update(event);
  if (finished.again) load_active_transcript(root);
  return active && messages;
}

}  // namespace app
