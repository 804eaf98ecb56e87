#pragma once
// The records of the application model's visible fields, in the order the state snapshot writes
// their members.
#include "app/src/model/answers_in_turn.h"
#include "app/src/model/line_diff.h"
#include "app/src/model/media_records.h"
#include "app/src/model/transcript.h"
#include "app/src/settings/app_settings.h"
#include "json/src/value.h"
#include "quelvarine/src/blocking/records/permission_request.h"
#include "quelvarine/src/blocking/records/question.h"
#include "quelvarine/src/blocking/records/session.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

enum class ServerStatus : std::uint8_t { Starting, Ready, Error };
enum class EngineSource : std::uint8_t { Env, Bundled, Installed };
enum class BannerKind : std::uint8_t { Error, Retrying, RateLimit };
enum class SuggestionKind : std::uint8_t { File, Command };

struct EngineInfo {
  EngineSource source = EngineSource::Installed;
  std::optional<std::string> path;
  std::optional<std::string> home;
  friend bool operator==(const EngineInfo&, const EngineInfo&) = default;
};

struct ServerState {
  ServerStatus status = ServerStatus::Starting;
  std::optional<std::string> error;
  std::optional<EngineInfo> engine;
  friend bool operator==(const ServerState&, const ServerState&) = default;
};

struct ProjectEntry {
  std::string path;
  friend bool operator==(const ProjectEntry&, const ProjectEntry&) = default;
};

struct SessionEntry {
  std::string id;
  std::string title;
  bool running = false;
  std::optional<std::string> parent_id;
  bool pinned = false;
  std::string directory;
  std::optional<std::string> worktree;
  double updated = 0;  // the session's last update, ms since the Unix epoch (not in the snapshot)
  friend bool operator==(const SessionEntry&, const SessionEntry&) = default;
};

struct SidebarState {
  std::string search;
  std::vector<std::string> visible_ids;
};

struct SplitState {
  std::vector<std::string> session_ids;
  std::vector<TranscriptMessage> transcript;  // the second session's messages
  std::optional<std::string> session_id;      // the second session
  bool docked = false;
};

struct ScrollState {
  std::optional<std::string> message_id;
};

struct Suggestion {
  SuggestionKind kind = SuggestionKind::File;
  std::string value;
  std::string label;
  std::string detail;
  friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

// What the composer text asked suggestions for when they were last worked out: nothing, a slash
// command (the text after a leading "/") or a file mention (the text after an "@" at byte `at`).
struct SlashTrigger {
  std::string query;
  friend bool operator==(const SlashTrigger&, const SlashTrigger&) = default;
};
struct MentionTrigger {
  std::string query;
  std::size_t at = 0;
  friend bool operator==(const MentionTrigger&, const MentionTrigger&) = default;
};
using SuggestionTrigger = std::variant<std::monostate, SlashTrigger, MentionTrigger>;

struct Attachment {
  std::string path;
  std::string mime;
  std::string url;
  // The file's name as the chip shows it, and what the chip draws (size, picture, pixel size).
  std::string name;
  AttachmentMedia media;
};

struct ComposerState {
  std::string text;
  std::vector<Attachment> attachments;
  std::vector<Suggestion> suggestions;
  // The highlighted suggestion (not in the snapshot).
  std::size_t suggestion_index = 0;
};

struct FocusState {
  std::optional<std::string> id;
};

struct TextValue {
  std::string text;
  friend bool operator==(const TextValue&, const TextValue&) = default;
};

// The last text copied; a copy marked secret (a token) is never written out.
struct ClipboardState {
  std::string text;
  bool secret = false;
};

struct PanesState {
  std::string right = "none";
  bool rail = true;
};

struct FilePaneState {
  std::string path;
  std::uint32_t line = 0;
  std::string text;
};

// The rows of a file's diff the changes pane draws; the rest are counted, not kept.
inline constexpr std::size_t kDrawnDiffRows = 600;

// The sizes in bytes of a file that holds no text, before and after its change.
struct BinarySizes {
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  friend bool operator==(const BinarySizes&, const BinarySizes&) = default;
};

struct DiffFileEntry {
  std::string path;
  std::uint64_t additions = 0;
  std::uint64_t deletions = 0;
  // The file's hunks, shared so that a frame draws them without copying: their first
  // kDrawnDiffRows rows.
  std::shared_ptr<const std::vector<DiffLine>> lines;
  // The file is no text (a NUL among its first bytes, as git tells): its sizes, and no lines.
  std::optional<BinarySizes> binary;
  // Its texts were not read: the session's other changed files took what one read may hold.
  bool past_budget = false;
  // The rows past the drawn ones: counted, not kept.
  std::uint64_t rows_left_out = 0;
  friend bool operator==(const DiffFileEntry&, const DiffFileEntry&) = default;
};

struct ReviewComment {
  std::string path;
  std::string text;
  std::uint32_t line = 0;
  bool removed = false;
  friend bool operator==(const ReviewComment&, const ReviewComment&) = default;
};

struct ReviewState {
  std::vector<DiffFileEntry> files;
  std::vector<ReviewComment> comments;
};

struct ModelEntry {
  std::string id;
  std::string name;
  std::string provider;
};

struct SkillEntry {
  std::string name;
  std::string description;
};

// The person's settings as the window holds them, beside the choices the engine reports for this
// run. A model made without a file shows what a first start applies: the record's defaults.
struct SettingsView : AppSettings {
  quelvarine::blocking::PermissionMode permission_mode =
      quelvarine::blocking::PermissionMode::Default;
  std::optional<std::string> model;
  std::vector<ModelEntry> models;
  std::string agent = "build";
  std::vector<SkillEntry> agents;
};

struct PendingRequests {
  std::optional<quelvarine::blocking::PermissionRequest> permission;
  std::optional<quelvarine::blocking::QuestionRequest> question;
  std::optional<TextValue> plan;

  // A card of the active session waits for the person's answer.
  bool waits_for_person() const { return permission || question || plan; }
};

struct McpServerEntry {
  std::string name;
  std::string status;
  std::optional<std::string> error;
};

struct McpState {
  std::vector<McpServerEntry> servers;
};

// The working state of the plugins and skills overlay and of the MCP servers overlay.
struct PluginsPanelState {
  std::string query;
  std::optional<std::string> error;
  std::optional<std::string> message;
  bool loaded = false;
  // The lists asked for: one asked before the list shown, or before the person switched or
  // removed a plugin, would move the switch back or bring the row back.
  AnswersInTurn lists;
  // The plugin whose row asks to confirm its removal.
  std::optional<std::string> pending_removal;
};

struct McpPanelState {
  std::optional<std::string> error;
  std::optional<std::string> pending_server;
  std::vector<std::string> auto_off;
  bool loaded = false;
  // The project folder the statuses were last asked for.
  std::optional<std::string> folder;
  // The statuses asked for (a switch reads them after its answer, under a number taken then):
  // one asked before the statuses shown, or before a switch the person made since or while it
  // ran, would show a server as it was and turn it off once more.
  AnswersInTurn statuses;
};

struct MemoryHit {
  std::string text;
  std::optional<std::string> occurred_at;
};

struct Pick {
  enum class Kind : std::uint8_t { Rule, Hit } kind = Kind::Rule;
  std::uint64_t index = 0;
};

struct ForgetConfirm {
  std::string text;
  std::vector<std::string> preview;
  bool busy = false;
};

struct MemoryPanelState {
  std::string query;
  bool searched = false;
  bool loading = false;
  std::vector<MemoryHit> hits;
  std::optional<std::string> error;
  std::optional<Pick> selected;
  std::optional<ForgetConfirm> forget;
  std::uint64_t generation = 0;
  bool just_opened = false;
};

struct UsageFigures {
  std::uint64_t context_tokens = 0;
  std::uint64_t context_limit = 0;
  double session_cost = 0;
  friend bool operator==(const UsageFigures&, const UsageFigures&) = default;
};

struct ProviderEntry {
  std::string id;
  std::string name;
  bool connected = false;
};

// The providers overlay beside its list. No field ever holds a key: it lives in the key field
// while its entry is open and goes from there to the engine.
struct ProvidersPanelState {
  std::string query;
  std::optional<std::string> error;
  std::optional<std::string> key_for;  // the provider whose key entry is open
  std::optional<std::string> saving;   // the provider whose key is on its way to the engine
  std::optional<std::string> notice;
  std::uint64_t generation = 0;
  bool loading = false;
  bool loaded = false;
  // The order of the rows since the overlay opened, by provider id: a provider that connects
  // keeps its place under the pointer; the next opening sorts them anew.
  std::vector<std::string> order;
};

struct BannerState {
  BannerKind kind = BannerKind::Error;
  std::string text;
  std::uint32_t attempt = 0;
  std::optional<double> next_retry;
  // It tells of the engine's event stream, not of a turn: its button opens the stream again
  // rather than sending the last prompt again.
  bool about_events = false;
  friend bool operator==(const BannerState&, const BannerState&) = default;
};

struct IntroState {
  bool seen = false;
  bool playing = false;
  bool calm = false;
};

struct NotificationEntry {
  std::string title;
  std::string body;
  std::uint64_t at = 0;
  friend bool operator==(const NotificationEntry&, const NotificationEntry&) = default;
};

struct KeyBindingEntry {
  std::string action;
  std::string keys;
};

}  // namespace app
