#pragma once
// settings.json: the person's settings and the records saved beside them, read once at start-up
// and written whole (through settings.json.tmp and a rename) after every change.
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/src/settings/app_settings.h"
#include "app/src/settings/saved_records.h"

namespace app {

struct SettingsFile {
  AppSettings settings;
  std::vector<std::string> pinned;
  std::vector<Group> groups;
  std::vector<std::string> projects;
  std::map<std::string, SavedWorktree> worktrees;  // by session id
  std::optional<std::string> dictation_command;
  Layout layout;
  std::vector<std::string> mcp_off;
  bool intro_seen = false;

  friend bool operator==(const SettingsFile&, const SettingsFile&) = default;
};

// The application's data folder; none when the user's configuration folder is not known.
std::optional<std::filesystem::path> app_data_dir();
std::optional<std::filesystem::path> settings_file_path();

// The file's content; never fails: whatever cannot be read takes its default. When something in
// a file that exists failed to read, the file is first kept as settings.json.bad beside it (an
// older copy replaced) and standard error says so, since the next save drops what was lost.
SettingsFile load_settings(const std::filesystem::path& path);

// The file's text: two-space indentation, members in their fixed order.
std::string settings_text(const SettingsFile& file);

// Writes the whole file: folder, temporary file, rename; the first failing step's error.
std::expected<void, std::error_code> save_settings_file(const SettingsFile& file,
                                                        const std::filesystem::path& path);

}  // namespace app
