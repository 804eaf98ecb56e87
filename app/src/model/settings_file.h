#pragma once
// What the model takes from the settings file when it is built.
#include "app/src/model/model_records.h"
#include "app/src/model/neighbour_records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct SettingsFile : SettingsValues {
  std::vector<std::string> pinned;
  std::vector<Group> groups;
  std::vector<std::string> projects;
  std::map<std::string, SavedWorktree> worktrees;
  std::optional<std::string> dictation_command;
  Layout layout;
  std::vector<std::string> mcp_off;
  bool intro_seen = false;
};

}  // namespace app
