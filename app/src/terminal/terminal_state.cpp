/*
 * Derives from the model which key the terminal has and where its shell starts.
 */
#include "app/src/terminal/terminal_state.h"

#include "app/src/model/app_model.h"

#include <algorithm>

namespace app {

std::string terminal_key(const AppModel& model) { return model.active_session_id.value_or(""); }

// An empty key, an unknown id or an entry without folders leaves `folder` empty, so the project
// decides.
std::string terminal_folder(const AppModel& model, const std::string& key) {
  std::string folder;
  if (auto it = std::ranges::find(model.sessions, key, &SessionEntry::id);
      !key.empty() && it != model.sessions.end())
    folder = it->worktree && !it->worktree->empty() ? *it->worktree : it->directory;
  return folder.empty() ? model.active_project : folder;
}

}  // namespace app
