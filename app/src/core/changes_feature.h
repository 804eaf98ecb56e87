#pragma once
// The changes pane's own work, apart from the window: the active session's changes loaded in the
// background, git requests started and their answers applied. Its handlers see the pane's state
// and a narrow frame, never the root: changes_commands.cpp hands them both and carries out what
// they ask of the window.
#include "app/src/core/changes_state.h"
#include "app/src/core/window_asks.h"
#include "app/src/messages/app_message.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct AppModel;

inline constexpr std::string_view kGitStillRunning = "a git command is still running";
inline constexpr std::string_view kDetachedHeadPush =
    "A detached HEAD has no branch to push. Check out a branch first.";

// What the handlers reach beyond the pane's state: the model (the session's files, the git
// status), the engine (none until it is ready) and the sender its workers post on. They leave
// in `asks` the notice they ask the window to show.
struct ChangesFrame {
  AppModel& model;
  const quelvarine::BlockingClient* engine;
  const AppMessageSender& sender;
  WindowAsks asks;
};

// The folder the active session works in: its worktree, else its directory, else the project.
std::string changes_working_folder(const AppModel& model);

// Now: the person waits for them. AfterSettling: the changes read before went out of date while
// the session works, and the read waits a moment for the rest of the burst.
enum class ChangesRead : std::uint8_t { Now, AfterSettling };
// How long a read after a change waits for the session to settle.
inline constexpr std::chrono::milliseconds kChangesSettle{200};

// Starts the active session's changes load when they are due and none runs. A session's first
// read never waits.
void load_session_changes(ChangesState& c, ChangesFrame& f, ChangesRead when = ChangesRead::Now);
// A status read (no action) is skipped while one for the same folder is unanswered; a commit or
// push is refused while one runs (kGitStillRunning).
std::optional<std::string> start_git_request(ChangesState& c, ChangesFrame& f,
                                             std::optional<GitAction> action,
                                             std::optional<ReplySlot> reply);
// Whether the status of the working folder was asked for already.
bool git_status_read_for(const ChangesState& c, const AppModel& model);
// What a person reads of a failed git request: a sentence for a cause git is known to give, else
// "Could not push: …", "Could not commit: …" with git's first line.
std::string git_failure_sentence(const GitAction& action, std::string_view error);

// A changes load answered: a failed one keeps what the session had.
void apply_session_changes(ChangesState& c, ChangesFrame& f, message::Diff& m);
// A git request answered; the answer for the caller that waits on it.
json::Value apply_git_answer(ChangesState& c, ChangesFrame& f, const message::Git& m);

}  // namespace app
