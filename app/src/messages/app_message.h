#pragma once
// Everything that reaches the UI thread from elsewhere is one AppMessage: a worker's result, an
// engine event, a page or DevTools request, device progress, the engine's readiness. The kinds
// are declared once in QV_APP_MESSAGE_ROWS, in dispatch order; the kinds, their constructors
// and names are made from the rows. Payloads own what they carry.
#include "app/src/browser/page_fetch.h"
#include "app/src/media/picture_decoder_thread.h"
#include "app/src/messages/app_message_kinds.h"
#include "app/src/messages/reply_slot.h"
#include "app/src/model/git_records.h"
#include "app/src/model/history_records.h"
#include "app/src/model/kind_holder.h"
#include "app/src/model/media_records.h"
#include "app/src/model/model_records.h"
#include "app/src/model/rail_context.h"
#include "app/src/model/read_messages.h"
#include "app/src/model/root_command.h"
#include "app/src/update/update_status.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/blocking_client.h"
#include "quelvarine/src/blocking/records/installed_plugin.h"
#include "quelvarine/src/blocking/records/mcp_status.h"
#include "quelvarine/src/blocking/records/permission_request.h"
#include "quelvarine/src/blocking/records/provider.h"
#include "quelvarine/src/blocking/records/question.h"
#include "quelvarine/src/blocking/records/remote.h"
#include "quelvarine/src/blocking/records/session.h"
#include "quelvarine/src/blocking/records/todo.h"
#include "quelvarine/src/client/engine_client.h"
#include "ui/src/channel.h"
#include "ui/src/img.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

class DictationRecording;
struct Root;

// A worker's outcome: the value, or the display text of its error.
template <class T>
using Result = std::expected<T, std::string>;
using Outcome = Result<std::monostate>;

namespace message {

struct Rail {
  RailInfo info;
};
struct MemoryHits {
  std::uint64_t request = 0;
  Result<json::Value> hits;
};
struct MemoryForgot {
  std::string key;
  bool dry_run = false;
  Result<json::Value> memories;
};
struct Compacted {
  std::string session_id;
  Outcome outcome;
};
struct ServerReady {
  EngineInfo engine;
  quelvarine::EngineClient client;
  quelvarine::BlockingClient blocking;
  // The engine's on-disk store, for reading a transcript before the engine answers.
  std::optional<std::filesystem::path> store;
};
// The engine's event stream is heard: the engine serves the window from now.
struct EngineConnected {};
struct ServerFailed {
  std::string error;
  std::optional<EngineInfo> engine;
};
// The engine ended by itself, or a new start after that failed: the window's sentence for it, and
// whether the engine starter starts it again.
struct EngineStopped {
  std::string text;
  bool restarting = true;
};
// None when no folder could be listed: the sidebar keeps the list it has.
struct Sessions {
  std::optional<std::vector<quelvarine::blocking::Session>> sessions;
};
struct SessionsListed {
  std::optional<std::vector<quelvarine::blocking::Session>> sessions;
  // The folders whose listing answered, and the sessions asked for by id that the engine says it
  // does not have: what tells a session gone from the engine from one a failure left out.
  std::vector<std::string> folders;
  std::vector<std::string> gone;
};
struct Transcript {
  std::string session_id;
  std::optional<json::Value> messages;  // none: the read failed
};
struct TranscriptLoaded {
  std::string session_id;
  std::optional<ReadMessages> messages;
  bool from_store = false;
  bool has_earlier = false;
};
// An engine event: as the stream decoded it (`decoded`, defined in streamed_events.h), or as its
// JSON (`event`) where it came so (an event the stream could not decode, a test's event).
struct DecodedEvent;
struct Event {
  json::Value event;
  std::shared_ptr<DecodedEvent> decoded;
};
// The events the stream decoded from what it read in one go, in their order: during a flood one
// message carries many, so that the loop's work around a message is done once for all of them.
struct DecodedEvents;
struct EventBatch {
  std::shared_ptr<DecodedEvents> decoded;
};
struct Renamed {
  std::string session_id;
  bool ok = false;
};
struct Deleted {
  std::string session_id;
  bool ok = false;
  // The worktree that was to go with the session is still there: git refused to remove it.
  bool worktree_kept = false;
};
struct WorktreeMade {
  std::string session_id;
  json::Value worktree;
  std::string project;  // the repository folder the worktree was made from
};
// A command from outside the window, run as a person's would be; the reply gets its answer.
struct Automation {
  RootCommand command;
  ReplySlot reply;
};
struct SessionMade {
  quelvarine::blocking::Session session;
};
struct BrowserTool {
  std::string tool;
  json::Value params;
  ReplySlot reply;
  json::Value bookkeeping;
};
struct Cdp {
  std::uint64_t connection = 0;
  std::optional<std::string> session;
  json::Value request;
  // What the connection holds for the request until the UI thread is done with it; its
  // connection reads on as it is released.
  std::shared_ptr<const void> held;
};
struct CdpClosed {
  std::uint64_t connection = 0;
};
struct MakeWeb {
  std::uint64_t tab = 0;
};
struct PageShortcut {
  std::string keystroke;
};
struct Snapshot {
  ReplySlot reply;
};
struct Permissions {
  std::vector<quelvarine::blocking::PermissionRequest> requests;
};
struct Questions {
  std::vector<quelvarine::blocking::QuestionRequest> requests;
};
struct Todos {
  std::string session_id;
  std::vector<quelvarine::blocking::Todo> todos;
};
struct EngineBackgrounds {
  bool supported = false;
};
struct EngineVersion {
  std::string version;
};
struct PictureDecoded {
  PictureDecodeResult result;
};
struct Backgrounded {
  Outcome outcome;
};
struct Stopped {
  std::string session_id;
  bool ok = false;
};
struct Providers {
  quelvarine::blocking::ProviderList catalogue;
  std::optional<std::string> configured_model;
};
struct Agents {
  json::Value agents;
};
struct ModeSet {
  std::string session_id;
};
struct ModeFailed {
  std::string session_id;
  quelvarine::blocking::PermissionMode failed = quelvarine::blocking::PermissionMode::Default;
  quelvarine::blocking::PermissionMode previous = quelvarine::blocking::PermissionMode::Default;
};
struct Forked {
  ReplySlot reply;
  Result<quelvarine::blocking::Session> session;
};
struct Reverted {
  std::string session_id;
  ReplySlot reply;
  Result<json::Value> outcome;
  // A rewind's: the text of the message rewound to and the files sent with it, for the composer.
  std::optional<std::string> prompt;
  std::vector<Attachment> attachments;
};
struct ReplyFailed {
  std::string error;  // why the engine did not take the answer
};
struct RetryFailed {
  std::string notice;
};
struct TaskOutput {
  std::string key;
  Result<std::string> output;
};
struct SubagentMessageFailed {
  std::string notice;
};
struct TerminalOutput {
  std::string session_id;
  std::uint64_t generation = 0;
  std::optional<std::string> bytes;
};
struct Commands {
  json::Value commands;
};
struct Started {
  quelvarine::blocking::Session session;
  std::string prompt;
  json::Value parts;
  ReplySlot reply;
  std::vector<Attachment> attachments;  // the first prompt's files, whole for the composer
};
struct StartFailed {
  std::string draft;
  std::string error;
  std::vector<Attachment> attachments;
};
struct SchedulePrompt {
  std::string session_id;
  std::string prompt;
};
struct Plugins {
  Result<std::vector<quelvarine::blocking::InstalledPlugin>> plugins;
  // The list's number among those asked for (`PluginsPanelState::lists`).
  std::uint64_t number = 0;
};
struct PluginChanged {
  Outcome outcome;
};
// The statuses name the project folder they were asked for: an answer for a folder no longer
// shown says nothing of the one that is.
struct Mcp {
  Result<quelvarine::blocking::McpStatusMap> servers;
  std::string folder;
  // The statuses' number among those asked for (`McpPanelState::statuses`).
  std::uint64_t number = 0;
};
// A switch the engine answered, before the statuses are read again after it.
struct McpSwitched {
  std::string server;
  bool connect = false;
  Outcome outcome;
  std::optional<ReplySlot> reply;
  std::string folder;
};
// A switch with the statuses read after its answer.
struct McpChanged {
  std::string server;
  bool connect = false;
  Outcome outcome;
  Result<quelvarine::blocking::McpStatusMap> servers;
  std::optional<ReplySlot> reply;
  std::string folder;
  std::uint64_t number = 0;
};
struct FileSuggestions {
  std::string query;
  std::vector<std::string> files;
};
struct CommandFailed {
  std::string notice;
};
struct Attached {
  std::uint64_t order = 0;                // the attach request's place in line
  std::optional<std::string> session_id;  // the session active when the file was asked for
  std::optional<ReplySlot> reply;
  Result<Attachment> attachment;  // the error is the sentence the notice shows
};
// A session's changed files, or why the engine could not say.
struct Diff {
  std::string session_id;
  std::expected<std::vector<DiffFileEntry>, std::string> files;
};
// What one history search on the engine found; Superseded when a newer search started first.
struct HistorySuperseded {};
using HistoryOutcome = std::variant<std::vector<HistoryHit>, std::string, HistorySuperseded>;
struct HistoryResults {
  std::uint64_t query = 0;  // the search's generation
  HistoryOutcome outcome;   // the hits, or the error text of a failed search
  std::optional<ReplySlot> reply;
};
struct ProjectOpened {
  Result<std::string> folder;
  bool from_terminal = false;
  ReplySlot reply;
};
// One answer of the engine's remote bridge: a pairing offer, a device list (numbered, with the
// device id it was read for), or a revocation.
struct RemoteEnrolled {
  Result<quelvarine::blocking::RemoteEnrollment> offer;
};
struct RemoteDevices {
  std::uint64_t request = 0;
  std::string device_id;
  Result<std::vector<quelvarine::blocking::RemoteDevice>> list;
};
struct RemoteRevoked {
  std::string device_id;
  Outcome outcome;
};
struct Remote {
  std::variant<RemoteEnrolled, RemoteDevices, RemoteRevoked> answer;
};
// The list form answers the overlay's list request of `generation`; the key form (`provider`
// set) tells how saving that provider's key went and, after a saved key, the list read again.
// Neither holds the key.
struct ProviderAuth {
  std::uint64_t generation = 0;
  std::optional<std::string> provider;
  std::optional<std::string> error;
  std::optional<Result<std::vector<quelvarine::blocking::ProviderEntry>>> providers;
};
struct Update {
  UpdateEvent event;
};
// The desktop cannot show notifications, found once at start-up: why.
struct NotificationsOff {
  std::string why;
};
// The page text fetched for a tab's navigation number.
struct BrowserLoaded {
  std::uint64_t navigation = 0;
  FetchResult page;
};
// One git request's outcome: for the folder and numbered request it was made for.
struct Git {
  std::string folder;
  GitAction action;
  std::uint64_t request = 0;
  GitOutcome outcome;
  std::optional<ReplySlot> reply;
};
// The microphone of the numbered dictation start runs (its recording), or why it does not.
struct DictationStarted {
  std::uint64_t generation = 0;
  Result<std::shared_ptr<DictationRecording>> recording;
};
// The words of a recording, for the session that was active when it began (none: no session).
struct DictationText {
  std::optional<std::string> session;
  Result<std::string> text;
};
struct FileLoaded {
  std::string path;
  Result<FilePreview> preview;
};
struct Web {
  std::uint64_t tab = 0;
  json::Value event;
};
struct FileMedia {
  std::string path;
  Result<std::vector<MediaPage>> media;
};
// The engine took a review prompt: the comments it was made of leave the session's list.
struct ReviewSent {
  std::string session_id;
  std::vector<ReviewComment> comments;
};
// A prompt the engine refused: the composer gets its text and files back.
struct PromptFailed {
  std::string session_id;
  std::string text;
  std::vector<Attachment> attachments;
  std::string error;
};

// A timed step of the browser tools or the DevTools endpoint, run on the UI thread when its wait
// is over.
struct BrowserTask {
  std::function<void(Root&)> run;
};
// The page process's pipe has answers or page events to take (see chromium_browser.h).
struct PagePipe {};

// The event stream will not be opened again: the engine refused it.
struct EventStreamFailed {
  std::string error;
};
// A new stream could not resume where the last one stopped: events in between are lost.
struct EventStreamGap {};
// The load of the waiting requests has posted all it found; another may start.
struct PendingLoaded {};

}  // namespace message

}  // namespace app
