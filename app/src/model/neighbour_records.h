#pragma once
// Records the model holds for the window's other areas (settings, tasks, browser, palette,
// history, plugins, updates, remote control, git, schedules, frame timing, dictation), with the
// members the state snapshot writes; their areas give them their behaviour.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/src/model/page_text.h"
#include "app/src/settings/saved_records.h"

namespace app {

enum class TaskKind : std::uint8_t { Shell, Subagent };
enum class TaskStatus : std::uint8_t { Running, Completed, Error };

struct TaskEntry {
  std::string id;
  std::string title;
  TaskStatus status = TaskStatus::Running;
  std::optional<std::uint32_t> pid;
  double start = 0;
  std::optional<double> end;
  std::string session_id;
  std::string part_id;
  bool background = false;
  TaskKind kind = TaskKind::Shell;
  friend bool operator==(const TaskEntry&, const TaskEntry&) = default;
};

// One browser tab's state. The snapshot shows its address, title, status ("loading", "loaded",
// "error") and message; the page text, the histories and the navigation number stay inside.
struct BrowserState {
  std::string url;
  std::string title;
  std::string status = "loading";
  std::optional<std::string> message;
  std::vector<TextBlock> blocks;
  std::vector<std::string> back_history;
  std::vector<std::string> forward_history;
  // Raised on every load of an address: a page-text result counts only while it still matches.
  std::uint64_t navigation = 0;
};

struct BrowserTab {
  std::uint64_t id = 0;
  std::string title;
  std::string url;
  bool active = false;
  std::string viewport;
  friend bool operator==(const BrowserTab&, const BrowserTab&) = default;
};

struct PaletteItem {
  std::string id;
  std::string title;
  // Not in the snapshot: the keystroke label shown at the row's end, and the row's icon (an
  // index into the icon set).
  std::optional<std::string> keystroke;
  std::uint8_t icon = 0;
};

struct PaletteState {
  bool open = false;
  std::string query;
  std::vector<PaletteItem> items;
  std::uint64_t selected = 0;
};

struct HistoryHit {
  std::string session_id;
  std::string title;
  std::string snippet;
  // Not in the snapshot: the session's folder and its last update (ms since the Unix epoch).
  std::string directory;
  double updated = 0;
  friend bool operator==(const HistoryHit&, const HistoryHit&) = default;
};

struct HistoryState {
  std::string query;
  std::vector<HistoryHit> results;
  std::uint64_t generation = 0;
  std::uint64_t shown = 0;
  bool open = false;
  bool loading = false;
  // The hit Enter opens; 0 after every new search and every applied result.
  std::uint64_t selected = 0;
};

struct PluginEntry {
  std::string name;
  std::string version;
  std::string description;
  bool enabled = false;
};

enum class UpdateState : std::uint8_t {
  Idle,
  Checking,
  UpToDate,
  Available,
  Downloading,
  Ready,
  Installing,
  Error
};

// What the application knows about updates now; the banner and the updates overlay show it.
struct UpdateStatus {
  UpdateState status = UpdateState::Idle;
  std::optional<std::string> version;  // the newest version the feed named
  std::string current;                 // the running version
  std::optional<std::string> notes;
  std::optional<std::string> url;  // the page for a download by hand
  std::optional<std::string> error;
  std::optional<std::uint8_t> progress;  // per cent, while downloading
  bool installable = false;
  std::optional<std::string> manual;  // why this release must be installed by hand
  bool dismissed = false;
};

// A device paired with the engine's remote bridge, as the remote-control dialog lists it. Times
// are milliseconds since 1970.
struct RemoteDevice {
  std::string id;
  std::optional<std::string> name;
  double created_at = 0;
  std::optional<double> last_seen_at;  // none: never connected
  std::optional<double> revoked_at;    // none: the pairing holds
  bool this_device = false;
};

// The last pairing offer of this desktop. Its token is a secret kept beside the model (the
// root's remote secrets): the model and so the snapshot never hold it.
struct RemotePairing {
  std::string device_id;
  std::string path;
  std::int64_t protocol = 0;
  double expires_at = 0;
};

enum class RemoteStatus : std::uint8_t { SignedOut, Enrolled, Error };

struct RemoteState {
  RemoteStatus status = RemoteStatus::SignedOut;
  std::optional<std::string> message;
  std::vector<RemoteDevice> devices;
  bool open = false;
  bool loading = false;
  std::optional<RemotePairing> pairing;
  // Not in the snapshot: this desktop's id as the last device list used it, and the number of
  // the latest device-list request (older answers are dropped).
  std::optional<std::string> device_id;
  std::uint64_t request = 0;
};

struct GitCommit {
  std::string sha;
  std::string message;
  friend bool operator==(const GitCommit&, const GitCommit&) = default;
};

struct GitStatus {
  std::string branch;
  bool dirty = false;
  std::uint64_t ahead = 0;
  std::optional<GitCommit> last_commit;
  // A push has somewhere to go: the branch's upstream, or the remote "origin" to set one on.
  bool has_remote = false;
  friend bool operator==(const GitStatus&, const GitStatus&) = default;
};

struct Schedule {
  std::string id;
  std::string at;
  std::string prompt;
  std::string project;
  std::optional<std::int64_t> last_run;  // Unix seconds
  std::optional<std::int64_t> next_run;  // none: it never runs
  friend bool operator==(const Schedule&, const Schedule&) = default;
};

struct PerfSummary {
  std::uint64_t frames = 0;
  double frame_p95_ms = 0;
};

struct DictationState {
  bool active = false;
  std::optional<std::string> error;
};

}  // namespace app
