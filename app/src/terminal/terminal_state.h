#pragma once
// What the root keeps of its terminals: one session per key (an agent session's id, or the
// empty key with no session active), the grid size they all share, and the screen's focus.
#include "app/src/terminal/terminal_session.h"
#include "ui/src/focus.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct AppModel;

struct TerminalSize {
  std::uint16_t rows = 24, columns = 80;
  bool operator==(const TerminalSize&) const = default;
};

// The pane's wish for a folder of its own, waiting while the person chooses one; a folder that
// could not be opened says why there.
struct TerminalFolderRequest {
  std::optional<std::string> error;
};

struct TerminalState {
  std::map<std::string, std::unique_ptr<TerminalSession>> sessions;
  std::optional<TerminalFolderRequest> folder_request;
  TerminalSize size;
  bool focus_requested = false;
  ui::FocusHandle focus = ui::FocusHandle::create();
  // The key the shown pane last made sure of a shell for; none while the pane is hidden.
  std::optional<std::string> opened_for;
};

// The active session's id, or the empty key.
std::string terminal_key(const AppModel& model);
// The folder a key's shell starts in: the session's worktree, else its folder, else the active
// project's.
std::string terminal_folder(const AppModel& model, const std::string& key);

}  // namespace app
