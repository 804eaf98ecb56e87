#pragma once
// The application's model of everything the window shows and remembers while it runs. It lives
// on the UI thread only; workers and the event thread reach it through application messages.
// The first 46 fields are the state snapshot's keys, in its order; the rest are hidden.
#include "app/src/model/browser_records.h"
#include "app/src/model/dictation_records.h"
#include "app/src/model/frame_timing_records.h"
#include "app/src/model/git_records.h"
#include "app/src/model/history_records.h"
#include "app/src/model/model_records.h"
#include "app/src/model/overlay_records.h"
#include "app/src/model/palette_records.h"
#include "app/src/model/plugin_records.h"
#include "app/src/model/read_messages.h"
#include "app/src/model/remote_records.h"
#include "app/src/model/schedule_records.h"
#include "app/src/model/task_records.h"
#include "app/src/model/transcript.h"
#include "app/src/model/transcript_changes.h"
#include "app/src/model/unseen_turns.h"
#include "app/src/model/update_records.h"
#include "app/src/model/usage_totals.h"
#include "app/src/settings/saved_records.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/records/agent.h"
#include "quelvarine/src/blocking/records/message_info.h"
#include "quelvarine/src/blocking/records/permission_request.h"
#include "quelvarine/src/blocking/records/provider.h"
#include "quelvarine/src/blocking/records/question.h"
#include "quelvarine/src/blocking/records/session.h"
#include "quelvarine/src/blocking/records/todo.h"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace app {

namespace blocking = quelvarine::blocking;

template <class T>
using SessionMap = std::unordered_map<std::string, T>;
using IdSet = std::unordered_set<std::string>;

// A section of the sidebar: the pinned sessions, a group, or a folder.
enum class SectionKind : std::uint8_t { Pinned, Group, Folder };
struct SessionSection {
  std::string id;
  std::string title;
  std::vector<std::string> session_ids;
  SectionKind kind = SectionKind::Folder;
  friend bool operator==(const SessionSection&, const SessionSection&) = default;
};

// What a rewind put back into a session's composer, so that undoing the rewind takes back what
// is still there as it was put: the message's text and the addresses of its files.
struct RewoundPrompt {
  std::string text;
  std::vector<std::string> urls;
};

struct AppModel {
  // ---- snapshot fields, in snapshot order ----
  ServerState server;
  std::vector<ProjectEntry> projects;
  std::string active_project;
  std::vector<SessionEntry> sessions;
  SidebarState sidebar;
  std::vector<Group> groups;
  SplitState split;
  std::optional<std::string> active_session_id;
  std::vector<TranscriptMessage> transcript;
  // The transcript as last seen in id order, so that a new message's id is not looked for in
  // every message it holds; and each session's message records likewise.
  IdOrder transcript_order;
  SessionMap<IdOrder> info_orders;
  // Counts the changes made to `transcript`, so that what a frame draws from it can be kept
  // for as long as it stands.
  std::uint64_t transcript_revision = 0;
  // Which messages the counted changes were to, where the change was to messages in place:
  // `note_message_change` counts such a change.
  TranscriptChanges transcript_changes;
  std::vector<Chapter> chapters;
  ScrollState scroll;
  ComposerState composer;
  FocusState focus;
  ClipboardState clipboard;
  PanesState panes;
  std::optional<FilePaneState> file;
  TextValue terminal;
  std::vector<TaskEntry> tasks;
  std::optional<std::string> engine_version;
  std::optional<BrowserState> browser;
  Layout layout;
  std::vector<BrowserTab> browser_tabs;
  ReviewState diff;
  SettingsView settings;
  PendingRequests pending;
  std::optional<TextValue> plan;
  std::vector<blocking::Todo> todos;
  PaletteState palette;
  HistoryState history;
  std::vector<KeyBindingEntry> keybindings;
  std::vector<SkillEntry> skills;
  std::vector<PluginEntry> plugins;
  McpState mcp;
  MemoryPanelState memory;
  UpdateStatus update;
  RemoteState remote;
  std::optional<GitStatus> git;
  std::vector<Schedule> schedules;
  UsageFigures usage;
  std::vector<ProviderEntry> providers;
  std::optional<BannerState> banner;
  IntroState intro;
  std::vector<NotificationEntry> notifications;
  bool keep_awake = false;
  PerfSummary perf;
  DictationState dictation;

  // ---- hidden fields ----
  std::vector<std::string> pinned;
  std::vector<std::string> mcp_off;
  std::optional<std::string> dictation_command;
  std::map<std::string, SavedWorktree> worktrees;
  // Folders taken as a session's working folder in this run (the terminal pane's "Folder…"), by
  // session id: they stand in for the folder and the worktree the engine's record names.
  SessionMap<std::string> session_folders;
  std::vector<TaskEntry> engine_tasks;
  std::optional<std::string> default_model;
  std::optional<std::string> configured_model;
  blocking::PermissionMode default_permission_mode = blocking::PermissionMode::Default;
  std::optional<bool> background_support;
  // The last provider list; the context ring finds a model's limit in it.
  std::optional<blocking::ProviderList> provider_list;
  std::vector<blocking::CommandInfo> command_list;
  // The composer's suggestions: what the text asked for, and the last file search's paths.
  SuggestionTrigger suggestion_trigger;
  std::vector<std::string> file_matches;
  // Which overlays are open.
  OpenOverlays overlays;
  PluginsPanelState plugins_panel;
  McpPanelState mcp_panel;
  ProvidersPanelState providers_panel;
  SessionMap<double> task_start_times;
  SessionMap<std::vector<DiffFileEntry>> session_diffs;
  IdSet diff_stale;
  SessionMap<std::vector<blocking::MessageInfo>> message_infos;
  SessionMap<BannerState> banners;
  SessionMap<std::vector<blocking::PermissionRequest>> permission_requests;
  // The tool calls (by the engine's call id) whose permission the person denied.
  std::set<std::string> denied_calls;
  SessionMap<std::vector<blocking::QuestionRequest>> question_requests;
  SessionMap<std::vector<blocking::Todo>> session_todos;
  SessionMap<double> busy_sessions;
  SessionMap<std::string> queue_marks;
  IdSet forgotten_sessions;
  SessionMap<std::string> pending_titles;
  SessionMap<blocking::PermissionMode> permission_modes;
  SessionMap<blocking::PermissionMode> requested_modes;
  SessionMap<std::string> drafts;
  SessionMap<std::vector<Attachment>> draft_attachments;
  SessionMap<std::vector<ReviewComment>> review_comments;
  SessionMap<std::string> session_models;
  SessionMap<blocking::SessionRevert> revert_points;
  SessionMap<RewoundPrompt> rewound_prompts;
  SessionMap<std::string> session_agents;
  SessionMap<blocking::PermissionMode> modes_before_plan;
  SessionMap<std::string> proposed_plans;
  IdSet notified_idle;
  std::uint64_t reverted_messages = 0;
  std::uint64_t reverted_steps = 0;
  // What each session's settled message records add up to, for `usage`.
  SessionMap<UsageTotals> usage_totals;
  // The turns that move while the engine's events are not heard, by session (unseen_turns.h).
  SessionMap<UnseenTurn> unseen_turns;

  // ---- projects (model_projects.cpp) ----
  bool add_project(std::string_view path);

  // ---- message and part events (message_events.cpp) ----
  bool apply_active_part_update(const json::Value& event);
  bool apply_banner_event(const json::Value& event);
  bool on_message_updated(const json::Value& event);
  // The record of a "message.updated" filed under its session, the active session's view kept.
  bool apply_message_info(blocking::MessageInfo record);

  // ---- session status, records and tasks (session_events.cpp) ----
  void apply_session_status(const json::Value& event);
  // A "session.status" of `session`, its status's "type" (none when it has none) and, for a
  // retry, its banner.
  void apply_session_status_of(const std::string& session, std::optional<std::string_view> status,
                               std::optional<BannerState> retry);
  bool on_session_updated(const json::Value& event);
  // The record of a "session.updated".
  bool apply_session_record(blocking::Session record);
  bool on_task_event(const json::Value& event);
  void mark_changes_stale(const json::Value& event);
  void mark_session_changes_stale(std::string session);

  // ---- requests, todos and notifications (request_events.cpp) ----
  bool on_request_event(const json::Value& event);
  // The todo list of a "todo.updated".
  void apply_todos(std::string session, std::vector<blocking::Todo> todos);
  std::optional<NotificationEntry> decide_event_notification(const json::Value& event,
                                                             std::uint64_t now);
  // The notification, if any, of session `idle` going idle.
  std::optional<NotificationEntry> decide_idle_notification(const std::string& idle,
                                                            std::uint64_t now);
  void record_notification(NotificationEntry entry);

  // ---- the active session's view (active_session_view.cpp) ----
  bool rebuild_active_session_view();
  const blocking::PermissionRequest* pending_plan_request() const;
  void refresh_banner();
  std::optional<std::string> effective_session_model() const;
  std::optional<std::string> active_session_model() const;
  std::optional<std::string> active_session_agent() const;
  // The model and agent chosen for session `id`, which need not be the active one.
  std::optional<std::string> session_model(const std::optional<std::string>& id) const;
  std::optional<std::string> session_agent(const std::optional<std::string>& id) const;
  bool rebuild_tasks();

  // ---- pending requests, plans and permission modes (pending_requests.cpp) ----
  void apply_question_requests(const std::vector<blocking::QuestionRequest>& list);
  void apply_permission_requests(const std::vector<blocking::PermissionRequest>& list);
  void record_plan_from_request(const blocking::PermissionRequest& request);
  void drop_answered_question(const std::string& session_id, const std::string& id);
  void mark_request_answered(const std::string& session_id, const std::string& id);
  // Keeps the call a denied request was for, so its step reads as stopped, not failed.
  void note_denied_call(const blocking::PermissionRequest& request);
  blocking::PermissionMode active_permission_mode() const;
  // Returns the session's mode before the change.
  blocking::PermissionMode set_session_permission_mode(const std::string& session_id,
                                                       blocking::PermissionMode mode);
  std::optional<blocking::PermissionMode> mode_after_plan_approval();

  // ---- engine catalogues (engine_catalogues.cpp) ----
  void apply_providers(const blocking::ProviderList& result,
                       const std::optional<std::string>& configured);
  std::string model_display_name(std::string_view id) const;
  void apply_agents(const std::vector<blocking::Agent>& list);
  void apply_commands(const std::vector<blocking::CommandInfo>& list);
  std::expected<TaskEntry, std::string> find_task(const std::string& id) const;

  // ---- model and agent chosen per session (session_choices.cpp) ----
  std::expected<void, std::string> set_session_model(const std::string& key);
  // On success, the permission mode the session is to switch to, if any.
  std::expected<std::optional<blocking::PermissionMode>, std::string> set_session_agent(
      const std::string& name);
  void revert_failed_mode(const std::string& session_id, blocking::PermissionMode failed,
                          blocking::PermissionMode before);

  // ---- the session list (session_list.cpp) ----
  // The list put in order and its sections made again; the tasks, which list child sessions in
  // that order, made again.
  void refresh_session_list();
  // The same without the tasks, for a change that makes them again itself.
  void order_session_list();
  std::vector<SessionSection> session_sections() const;
  void put_project_first(std::string_view folder);
  // The sessions `newer` names came by events after the list was asked for: the records those
  // brought are kept, since the list may show such a session as it was before. A list that may be
  // older than sessions made since (`Unlisted::stay`) leaves every session it does not name.
  enum class Unlisted { go, stay };
  void apply_session_list(const std::vector<blocking::Session>& listed, const IdSet& newer = {},
                          Unlisted unlisted = Unlisted::go);
  // The same road as the free forget_session of session_selection.h, successor included.
  void forget_session(const std::string& id);

  // ---- whole transcripts (transcript_loading.cpp) ----
  void apply_transcript(ReadMessages read);
  void apply_revert(const std::string& session_id, std::optional<blocking::SessionRevert> revert);
  void rebuild_chapters();
  std::expected<std::string, std::string> jump_to_chapter(std::uint64_t n);
};

// A session list entry from the engine's record: its title (a pending one first), folder,
// parent, last update and worktree; `running` as given.
SessionEntry session_entry_from_record(const AppModel& model, const blocking::Session& session,
                                       bool running);

}  // namespace app
