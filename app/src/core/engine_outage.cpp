#include "app/src/core/engine_outage.h"

#include "app/src/core/event_stream_start.h"
#include "app/src/core/root.h"
#include "app/src/model/root_command.h"
#include "app/src/model/unseen_turns.h"
#include "ui/src/ui.h"

#include <utility>
#include <vector>

namespace app {

namespace {

json::Value idle_status_event(const std::string& session_id) {
  json::Object status;
  status.set("type", "idle");
  json::Object properties;
  properties.set("sessionID", session_id);
  properties.set("status", std::move(status));
  json::Object event;
  event.set("type", "session.status");
  event.set("properties", std::move(properties));
  return event;
}

// Ends every running turn as the engine would have: idle, with the error that says why.
void close_running_turns(AppModel& model) {
  std::vector<std::string> running;
  for (const auto& [id, started] : model.busy_sessions) running.push_back(id);
  for (const SessionEntry& entry : model.sessions)
    if (entry.running && !model.busy_sessions.contains(entry.id)) running.push_back(entry.id);
  for (const std::string& id : running) {
    model.banners.insert_or_assign(
        id, BannerState{BannerKind::Error, std::string(kAnswerInterruptedText), 0, std::nullopt});
    // An error banner outlasts the idle status, as after a failed turn.
    model.apply_session_status(idle_status_event(id));
  }
  model.rebuild_active_session_view();
}

}  // namespace

void note_engine_stopped(Root& root, message::EngineStopped& m) {
  root.engine.reset();
  root.blocking.reset();
  root.connecting.reset();
  root.events_wait.reset();
  // The engine banner says it is gone; the next engine's stream is waited for anew.
  (void)events_back(root);
  root.model.server.status = m.restarting ? ServerStatus::Starting : ServerStatus::Error;
  // The toolbar says it in short; the banner says why.
  root.model.server.error =
      m.restarting ? std::nullopt : std::optional<std::string>(kEngineGivenUpText);
  close_running_turns(root.model);
  root.engine_outage = EngineOutage{std::move(m.text), m.restarting};
}

bool engine_connected(Root& root) {
  if (!root.connecting) return false;
  root.events_wait.reset();
  (void)events_back(root);
  root.blocking = std::exchange(root.connecting, std::nullopt);
  root.model.server.status = ServerStatus::Ready;
  send_app_message(root.sender, message::EngineConnected{});
  return true;
}

namespace {

// The wait ran out: the engine waiting for its stream serves the window without it.
void serve_without_events(Root& root) {
  if (!engine_connected(root)) return;
  say_events_not_heard(root, std::string(kEventsNotComingText));
}

}  // namespace

void keep_engine_events_wait(Root& root, ui::Context<Root>& cx) {
  if (!root.connecting || root.events_wait) return;
  root.events_wait = cx.timer(kEngineEventsWait, [](Root& r, ui::Context<Root>& c) {
    serve_without_events(r);
    refresh_state(r);
    c.notify();
  });
}

void say_events_not_heard(Root& root, std::string why) {
  root.events_late = true;
  root.model.banners.insert_or_assign(
      "", BannerState{BannerKind::Error, std::move(why), 0, std::nullopt, true});
  root.model.refresh_banner();
}

bool events_back(Root& root) {
  root.unseen_read.reset();
  if (!std::exchange(root.events_late, false)) return false;
  // The banner that said so goes (an engine's error filed under no session since keeps its own),
  // and the events tell of each prompt from now.
  const auto said = root.model.banners.find("");
  if (said != root.model.banners.end() && said->second.about_events) {
    root.model.banners.erase(said);
    root.model.refresh_banner();
  }
  forget_unseen_turns(root.model);
  return true;
}

namespace {

// A thread that ended on the engine's refusal of its stream reads no engine again: a new one
// takes its place.
bool event_thread_ended(const Root& root) { return !root.event_feed || root.event_feed->closed(); }

}  // namespace

json::Value reconnect_engine_events(Root& root) {
  if (!root.engine) return error_result("server not ready");
  if (event_thread_ended(root))
    root.event_feed = start_engine_event_stream(*root.engine, root.sender);
  else
    root.event_feed->reconnect();
  return ok_result();
}

void note_engine_ready(Root& root, const quelvarine::EngineClient& client) {
  if (event_thread_ended(root))
    root.event_feed = start_engine_event_stream(client, root.sender);
  else
    root.event_feed->replace(client);
  if (!root.engine_outage) return;
  // The stream resumes after its last event, so the transcript needs no new read; an engine that
  // cannot resume there says so, and the gap is read again (EventStreamGap).
  root.engine_outage.reset();
  root.view.notice_to_show = std::string(kEngineBackText);
}

}  // namespace app
