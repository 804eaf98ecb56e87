#pragma once
// Records the model holds for the window's other areas (settings, tasks, browser, palette,
// history, plugins, updates, remote control, git, schedules, frame timing, dictation), with the
// members the state snapshot writes; their areas give them their behaviour.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/src/browser/page_text.h"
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

struct RemoteDevice {
  std::string id;
  std::string name;
};

// A pairing offer; its token is a secret and never leaves the model.
struct RemotePairing {
  std::string code;
  std::string url;
  std::string token;
};

struct RemoteState {
  std::string status = "signed_out";
  std::optional<std::string> message;
  std::vector<RemoteDevice> devices;
  bool open = false;
  bool loading = false;
  std::optional<RemotePairing> pairing;
};

struct GitCommit {
  std::string sha;
  std::string message;
};

struct GitStatus {
  std::string branch;
  bool dirty = false;
  std::uint32_t ahead = 0;
  std::optional<GitCommit> last_commit;
};

struct Schedule {
  std::string id;
  std::string at;
  std::string prompt;
  std::string project;
  std::optional<double> last_run;
  std::optional<double> next_run;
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
