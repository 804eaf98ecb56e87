// One engine event on the UI thread: the requests it makes the root start, then the model's
// event handlers in their fixed order; from its JSON, or for the events a turn sends most, from
// the record the stream decoded.
#include "app/src/core/engine_events.h"

#include "app/src/core/changes_commands.h"
#include "app/src/core/engine_outage.h"
#include "app/src/core/mcp_status.h"
#include "app/src/core/root.h"
#include "app/src/core/session_messages.h"
#include "app/src/core/session_requests.h"
#include "app/src/core/split_view.h"
#include "app/src/model/decoded_records.h"
#include "app/src/model/event_lookups.h"
#include "app/src/model/json_read.h"
#include "app/src/model/transcript_events.h"
#include "app/src/model/transcript_parts.h"
#include "app/src/model/wall_clock.h"
#include "app/src/work/newest_messages_request.h"
#include "app/src/work/notification_shower.h"
#include "quelvarine/src/gen/api/event.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

bool knows_session(const AppModel& model, std::string_view id) {
  return std::any_of(model.sessions.begin(), model.sessions.end(),
                     [&](const SessionEntry& e) { return e.id == id; });
}

// The wanted prompts' read: their newest messages, reaching back to the oldest of them, all that a
// reload would add to what the transcript holds. A prompt that gained parts since it was wanted
// had them all as events, so the read would give it nothing.
void start_next_newest_read(Root& root) {
  NewestReads& reads = root.newest_reads;
  std::erase_if(reads.wanted, [&](const WantedPrompt& prompt) {
    const auto held = find_message_position(root.model.transcript, prompt.id);
    return !held || root.model.transcript[*held].parts.size() > prompt.parts;
  });
  if (reads.wanted.empty() || !root.blocking || root.model.active_session_id != reads.session)
    return;
  std::size_t limit = 0;
  std::vector<std::string> wanted;
  for (WantedPrompt& prompt : std::exchange(reads.wanted, {})) {
    limit = std::max(limit, newest_limit_reaching(root.model, prompt.id));
    wanted.push_back(std::move(prompt.id));
  }
  reads.in_flight = true;
  start_newest_messages_request(
      *root.blocking, reads.session, limit,
      [session = reads.session, generation = reads.generation, wanted = std::move(wanted)](
          Root& r, std::optional<ReadMessages> read) {
        take_newest_messages(r, session, read, wanted);
        if (r.newest_reads.generation != generation) return;
        r.newest_reads.in_flight = false;
        start_next_newest_read(r);
      },
      root.sender);
}

// The new message `id` of a "message.updated" is read with the newest messages of the session,
// at once or, while a read is under way, after its answer: in a flood of turns one read then
// serves many prompts.
void read_newest_messages(Root& root, std::string id) {
  if (!root.blocking || !root.model.active_session_id) return;
  NewestReads& reads = root.newest_reads;
  if (reads.session != *root.model.active_session_id)
    reads = NewestReads{*root.model.active_session_id, reads.generation + 1, false, {}};
  const auto held = find_message_position(root.model.transcript, id);
  const std::size_t parts = held ? root.model.transcript[*held].parts.size() : 0;
  reads.wanted.push_back({std::move(id), parts});
  if (!reads.in_flight) start_next_newest_read(root);
}

std::uint64_t now_for_notification() {
  const double now = now_unix_millis();
  return now <= 0 ? 0 : static_cast<std::uint64_t>(now);
}

// A "message." or "session." event's step through the active transcript: applied where it
// stands, or left to a reload (always while one is under way: it may answer with less than the
// event), or to a read of its new message `message_id`; then the split session's load.
template <class ApplyInPlace>
void follow_transcript(Root& root, std::optional<std::string_view> session,
                       std::string_view message_id, ApplyInPlace&& apply_in_place) {
  const InPlace left =
      root.transcript_load.session_id.has_value() ? InPlace::reload : apply_in_place();
  if (left == InPlace::reload) load_active_transcript(root);
  if (left == InPlace::read_newest) read_newest_messages(root, std::string(message_id));
  if (!session || session == root.model.split.session_id) load_split_session(root);
}

// The model records the notification either way; the desktop is asked only while it can show one.
void notify(const Root& root, std::optional<NotificationEntry> note) {
  if (note && !root.notifications_off) start_notification_shower(std::move(*note));
}

// The road of the events a stream decodes most, from their records: each does what
// `handle_engine_event` does with the event's JSON, in its order. False, with nothing done, for
// an event it leaves to that road. The JSON road makes the tasks again after every event; here
// they are made again only by a change to what they read (a session's record, status or banner),
// which every change to those makes itself.
struct RecordRoad {
  Root& root;
  AppModel& model = root.model;

  bool operator()(quelvarine::EventMessageUpdated& e) {
    const auto facts = message_facts_of(e.properties.info);
    auto info = message_info_of(e.properties.info);
    if (!facts || !info) return false;
    follow_transcript(root, facts->session_id, facts->id,
                      [&] { return apply_active_message_updated(model, *facts); });
    model.apply_message_info(std::move(*info));
    return true;
  }
  bool operator()(quelvarine::EventSessionStatus& e) {
    const std::string& session = e.properties.session_id;
    const bool idle = std::holds_alternative<quelvarine::SessionStatusIdle>(e.properties.status);
    // A retry's banner is read from its JSON.
    if (!idle && !std::holds_alternative<quelvarine::SessionStatusBusy>(e.properties.status))
      return false;
    follow_transcript(root, session, {}, [&] {
      return apply_active_session_event(model, session, SessionEventShows::nothing);
    });
    if (idle)
      went_idle_notice(session);
    else
      model.notified_idle.erase(session);
    model.apply_session_status_of(session, idle ? "idle" : "busy", std::nullopt);
    if (idle) model.mark_session_changes_stale(session);
    model.rebuild_tasks();
    if (idle) git_status_after_session_idle(root, session);
    return true;
  }
  bool operator()(quelvarine::EventSessionIdle& e) {
    const std::string& session = e.properties.session_id;
    follow_transcript(root, session, {}, [&] {
      return apply_active_session_event(model, session, SessionEventShows::nothing);
    });
    went_idle_notice(session);
    model.mark_session_changes_stale(session);
    git_status_after_session_idle(root, session);
    return true;
  }
  bool operator()(quelvarine::EventSessionCreated& e) {
    const std::string& session = e.properties.info.id;
    request_session_list(root);
    follow_transcript(root, session, {}, [&] {
      return apply_active_session_event(model, session, SessionEventShows::reload);
    });
    return true;
  }
  bool operator()(quelvarine::EventSessionUpdated& e) {
    const quelvarine::Session& info = e.properties.info;
    if (!knows_session(model, info.id)) request_session_list(root);
    // A new rewind point cuts the transcript where only the engine's messages tell.
    follow_transcript(root, info.id, {}, [&] {
      return apply_active_session_event(
          model, info.id, info.revert ? SessionEventShows::reload : SessionEventShows::nothing);
    });
    model.apply_session_record(session_of(info));
    note_session_record_newer(root, info.id);
    return true;
  }
  bool operator()(quelvarine::EventTodoUpdated& e) {
    model.apply_todos(e.properties.session_id, todos_of(e.properties.todos));
    return true;
  }
  void went_idle_notice(const std::string& session) {
    if (!session.empty())
      notify(root, model.decide_idle_notification(session, now_for_notification()));
  }
};

}  // namespace

bool handle_engine_event_record(Root& root, quelvarine::Event& event) {
  RecordRoad road{root};
  auto take = [&]<class E>(E* e) { return e && road(*e); };
  return take(std::get_if<quelvarine::EventMessageUpdated>(&event)) ||
         take(std::get_if<quelvarine::EventSessionStatus>(&event)) ||
         take(std::get_if<quelvarine::EventSessionIdle>(&event)) ||
         take(std::get_if<quelvarine::EventSessionCreated>(&event)) ||
         take(std::get_if<quelvarine::EventSessionUpdated>(&event)) ||
         take(std::get_if<quelvarine::EventTodoUpdated>(&event));
}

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
    if (!taken && (type != "message.part.updated" || session == model.active_session_id))
      follow_transcript(root, session, string_or_empty(event, "/properties/info/id"),
                        [&] { return apply_active_transcript_event(model, event); });
    else if (!session || session == model.split.session_id)
      load_split_session(root);
  }
  // The first connection to an engine makes it serve the window, which then reads all it shows;
  // a later one reads again what was told while the stream was away, and all that its events
  // would have changed when the window was served without them.
  if (type == "server.connected" && !engine_connected(root))
    events_back(root) ? read_what_events_missed(root) : note_stream_connected(root);
  notify(root, model.decide_event_notification(event, now_for_notification()));
  apply_model_event_handlers(model, event);
  if (type == "session.updated" && info_id) note_session_record_newer(root, std::string(*info_id));

  git_status_after_idle(root, event);
  if (hold) root.held_parts.emplace_back(std::move(event));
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
  auto held = std::move(root.held_parts);
  root.held_parts.clear();
  if (active && messages)
    for (HeldPart& part : held) apply_held_part(model, part);
  if (finished.again) load_active_transcript(root);
  return active && messages;
}

}  // namespace app
