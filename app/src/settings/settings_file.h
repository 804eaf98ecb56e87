#pragma once
// settings.json: the person's settings and the records saved beside them, read once at start-up
// and written whole (through settings.json.tmp and a rename) after every change.
#include <cstddef>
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

// The largest settings file read; a bigger one is no file the application wrote.
inline constexpr std::size_t kSettingsFileMaxBytes = 1 << 20;

// The file's content and what start-up must know beside it. Whatever cannot be read takes its
// default. Since the next save replaces the file, a file that exists but did not read in full is
// first kept beside it as settings.json.bad (an older copy replaced): a copy of what was read, or
// the file itself moved aside when it could not be read at all (no permission, no regular file,
// too large). Standard error says so, and so does `notice` for the window.
struct SettingsRead {
  SettingsFile file;
  std::optional<std::string> notice;
  // False when what could not be read could not be kept aside either: saving would replace it.
  bool savable = true;
};
SettingsRead read_settings_file(const std::filesystem::path& path);

// The content alone; never fails.
SettingsFile load_settings(const std::filesystem::path& path);

// The file's text: two-space indentation, members in their fixed order.
std::string settings_text(const SettingsFile& file);

// Writes the whole file: folder, a temporary file of this write alone, flushed to the disk, then
// renamed over the file, one writer at a time (other copies of the application included); the
// first failing step's error, and no temporary file left behind.
std::expected<void, std::error_code> save_settings_file(const SettingsFile& file,
                                                        const std::filesystem::path& path);

}  // namespace app
