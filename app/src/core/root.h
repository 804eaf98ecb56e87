#pragma once
// The root view's state: the model first, then what the root keeps beside it to apply messages.
#include "app/src/core/engine_outage.h"
#include "app/src/core/root_view_state.h"
#include "app/src/core/session_controls.h"
#include "app/src/messages/app_message_kinds.h"
#include "app/src/model/app_model.h"
#include "app/src/model/held_parts.h"
#include "app/src/model/state_snapshot.h"
#include "app/src/model/transcript_load_tracker.h"
#include "app/src/model/wall_clock.h"
#include "app/src/settings/settings_saver.h"
#include "platform/src/keep_awake.h"
#include "quelvarine/src/blocking/blocking_client.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class AnyElement;
class Window;
template <class T>
class Context;
}  // namespace ui

namespace app {

class EngineClientFeed;

// The features' own state, each in its folder; the root owns one of each and only the files that
// work on a feature include its header.
struct BrowserTabs;
struct BrowserToolState;
struct ChangesState;
struct DevToolsState;
struct DictationRun;
struct HistoryFeature;
struct RailState;
struct RemoteFeature;
struct SchedulesState;
struct TasksViewState;
struct TerminalState;
struct UpdatesState;

// A prompt whose parts are read from the engine, and how many it held when that was asked: more
// by the read's start came as events, which then bring them all.
struct WantedPrompt {
  std::string id;
  std::size_t parts = 0;
};

// The reads of the newest messages for new prompts of `session`: one at a time, the prompts that
// come while it runs waiting for its answer. `generation` tells an answer for reads since dropped.
struct NewestReads {
  std::string session;
  std::uint64_t generation = 0;
  bool in_flight = false;
  std::vector<WantedPrompt> wanted;
};

struct Root {
  Root(AppModel model, AppMessageSender sender);
  Root(Root&&) noexcept;
  Root& operator=(Root&&) noexcept;
  ~Root();

  AppModel model;
  AppMessageSender sender;
  // What the schedules and the labels that tell how long ago something was read the time from,
  // set as the window starts.
  WallClock clock;
  // Set by every change the snapshot should show; cleared when it is published.
  bool dirty = true;
  std::shared_ptr<StateSnapshotSlot> snapshot = std::make_shared<StateSnapshotSlot>();
  TranscriptLoadTracker transcript_load;
  // Part updates applied while the active transcript loads, replayed onto the loaded one.
  std::vector<HeldPart> held_parts;
  NewestReads newest_reads;
  // The event stream is working through a flood: its last batch said more events followed. The
  // session changes its idles ask for are read once it has caught up.
  bool events_flooding = false;
  std::optional<quelvarine::EngineClient> engine;
  std::optional<quelvarine::BlockingClient> blocking;
  // The client of an engine that answers but whose events do not reach the window yet: what it
  // tells before its stream is heard reaches no one, so a turn started then would run unseen and
  // a list read then could miss what changed next. It serves as `blocking` once the stream is.
  std::optional<quelvarine::BlockingClient> connecting;
  // How long `connecting` is given for its stream to be heard (kEngineEventsWait), and whether
  // the engine serves the window without its events since that ran out or the engine refused
  // the stream, until they come.
  std::optional<ui::Task> events_wait;
  bool events_late = false;
  // Meanwhile, the next read of the active session while its turn moves unseen
  // (kUnseenTurnPace).
  std::optional<ui::Task> unseen_read;
  // The engine's on-disk store, read for a transcript before the engine answers, and the
  // session whose load reads it (only a load started on an empty transcript does).
  std::optional<std::filesystem::path> store;
  std::optional<std::string> store_load;
  // One session-list load at a time: an older list landing after a newer one would drop what
  // only the newer one holds. Asks during a load make one more load after it.
  bool session_list_loading = false;
  bool session_list_again = false;
  // A session was added (made, forked, or a newer list came) while the load ran: its list is
  // older than what the sidebar shows, so it is dropped and the load asked for again.
  bool session_list_stale = false;
  // The new sessions' own lists on their way: each starter reads one once its session is made
  // (SessionMade) and hands it over last (Sessions).
  std::size_t new_session_lists = 0;
  // The sessions whose records came by events while a list was on its way (the load's or a new
  // session's): the list may show them as they were, so the records the events brought are kept
  // over the list's.
  IdSet session_records_newer;
  // The engine the event-stream thread reads from; none before the thread starts.
  std::shared_ptr<EngineClientFeed> event_feed;
  // Why the engine is not there, while it is being started again (or could not be).
  std::optional<EngineOutage> engine_outage;
  // Earlier messages of the active session: whether its transcript leaves some out, a load of
  // them under way, a failed one waiting for the next trigger; the limits by session (none: all).
  bool has_earlier_messages = false;
  bool loading_earlier_messages = false;
  bool earlier_load_failed = false;
  std::map<std::string, std::optional<std::size_t>> transcript_limits;
  // The folder whose commands were last asked for, and the session rail's state.
  std::optional<std::string> commands_folder;
  std::unique_ptr<RailState> rail;
  // What the window keeps beside the model: notices, the sidebar, the transcript list.
  RootViewState view;
  // Sessions: the settings saver's channel (none saves nothing), the keep-awake helper (shared
  // with the quit hook; none keeps nothing awake) and the session controls' state.
  std::optional<SettingsSender> settings;
  std::shared_ptr<platform::KeepAwakeHelper> keep_awake;
  SessionControls sessions;
  // Why the desktop cannot show notifications, once start-up found that it cannot: none is
  // shown then, and the settings say why.
  std::optional<std::string> notifications_off;

  // The changes pane's fields, git requests and changes load.
  std::unique_ptr<ChangesState> changes;
  // The terminals, one a key, and the grid they share.
  std::unique_ptr<TerminalState> terminal;
  // The scheduled prompts' saver and form.
  std::unique_ptr<SchedulesState> schedules;
  // Remote control's own state (the last pairing offer's token).
  std::unique_ptr<RemoteFeature> remote;
  // The history search's field and newest search.
  std::unique_ptr<HistoryFeature> history;
  // The built-in browser's tabs and pages.
  std::unique_ptr<BrowserTabs> browser;

  // The updates' tracker, hourly check and installer hand-over.
  std::unique_ptr<UpdatesState> updates;
  // Dictation's recording and where its words go.
  std::unique_ptr<DictationRun> dictation;
  // The agent's browser tools between the steps of a call, and the DevTools endpoint's state.
  std::unique_ptr<BrowserToolState> browser_tools;
  std::unique_ptr<DevToolsState> devtools;
  // The background tasks pane and the subagent pane.
  std::unique_ptr<TasksViewState> task_panes;

  ui::AnyElement render(ui::Window& window, ui::Context<Root>& cx);
};

// What follows every handled message: the derived state (the keep-awake helper follows the
// running turns) and the repaint.
void refresh_state(Root& root);
// Swaps the current model into the snapshot slot when it changed since the last publish.
void publish_state_snapshot(Root& root);
// Asks the engine for the session list of every open project (answered by SessionsListed).
// The split and active sessions, pinned and grouped ones: fetched by id when no open folder
// lists them. While a load runs, the ask is kept and made once that load has landed.
std::vector<std::string> wanted_session_ids(const AppModel& model);
void request_session_list(Root& root);
// The load's list arrived: applied unless it went stale, then a load asked for meanwhile starts.
// A session it tells is gone from the engine is forgotten as a deleted one is (its terminal, its
// tabs and its waiting modes with it, the next session opened in its place).
void apply_listed_sessions(Root& root, message::SessionsListed& listed);
// A new session's own list arrived (none when no folder could be listed): applied leaving the
// sessions it does not name, as it may be older than sessions made since.
void apply_new_session_list(Root& root,
                            const std::optional<std::vector<blocking::Session>>& listed);
// A new session was made: its starter reads its own list now.
void note_new_session_list(Root& root);
// The sidebar learnt of a session from elsewhere while a load ran: that load's list is older.
void note_session_list_newer(Root& root);
// An event brought the session's record while a load ran: the load's list does not undo it.
void note_session_record_newer(Root& root, const std::string& id);
// Loads the active session's transcript: the store first, then the engine.
void load_active_transcript(Root& root);
// Makes a session active and loads its transcript.
void open_session(Root& root, const std::string& session_id);
// What the window kept of the transcript it showed (a jump, the earlier-messages state) goes
// with it, as when another session or none takes its place.
void reset_transcript_view(Root& root);
// The folder the rail shows: the active session's worktree, else its folder, else the active
// project's.
std::string rail_folder(const AppModel& model);

}  // namespace app
