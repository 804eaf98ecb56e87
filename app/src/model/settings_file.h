#pragma once
// What the model takes from the settings file when it is built.
#include "app/src/model/neighbour_records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct SettingsFile {
  std::string theme = "system";
  std::uint8_t font_size = 14;
  std::string transcript_view = "normal";
  bool notifications = true;
  bool frame_timing = false;
  bool keep_awake = false;
  std::string agent_browser = "both";
  bool check_updates = true;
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
