/*
 * Reads the settings file into a `SettingsFile`, falling back member by member so that one bad
 * entry does not cost the others. `MemberReader` fetches each key and raises a shared `failed`
 * flag when a value has the wrong shape. `read_settings_file` checks size, encoding and syntax in
 * turn, and calls `keep_damaged` when a file exists but was not read in full. A missing file
 * simply gives the defaults, with no notice.
 */
#include "app/src/settings/settings_file.h"

#include <cstdio>

#include <fmt/format.h>

#include "app/src/files/whole_file.h"
#include "app/src/text/text_space.h"
#include "json/src/reader.h"
#include "platform/src/folders.h"
#include "platform/src/utf8.h"

namespace app {

namespace {

// Reads one member after another, noting whether any of them failed.
struct MemberReader {
  // Held by reference, so the object must outlive the reader; `read_settings_object` uses both
  // within one call.
  const json::Object& object;
  // Set on a bad value and not cleared by any method, so one check after the last member covers
  // them all.
  bool failed = false;

  const json::Value* find(std::string_view key) const { return object.find(key); }

  // An absent key is an empty list and no failure. One element that is not a string discards the
  // whole list, including those already collected. With `drop_blank`, blank strings are skipped
  // without counting as damage.
  std::vector<std::string> strings(std::string_view key, bool drop_blank) {
    const json::Value* v = find(key);
    if (!v) return {};
    std::vector<std::string> out;
    if (!v->is_array()) return fail<std::vector<std::string>>();
    for (const json::Value& e : v->as_array()) {
      if (!e.is_string()) return fail<std::vector<std::string>>();
      if (!drop_blank || !is_blank(e.as_string())) out.push_back(e.as_string());
    }
    return out;
  }

  std::vector<Group> groups() {
    const json::Value* v = find("groups");
    if (!v) return {};
    auto read = read_groups_value(*v);
    if (!read) return fail<std::vector<Group>>();
    std::vector<Group> kept;
    // A group with a blank name is left out quietly; only a value that does not read as a list of
    // groups sets `failed`.
    for (Group& g : *read)
      if (!is_blank(g.name)) kept.push_back(std::move(g));
    return kept;
  }

  std::map<std::string, SavedWorktree> worktrees() {
    const json::Value* v = find("worktrees");
    if (!v) return {};
    if (!v->is_object()) return fail<std::map<std::string, SavedWorktree>>();
    std::map<std::string, SavedWorktree> out;
    for (const auto& [session, entry] : v->as_object()) {
      auto read = read_saved_worktree_value(entry);
      if (!read) return fail<std::map<std::string, SavedWorktree>>();
      // An entry without a directory is dropped and does not count as damage.
      if (!is_blank(read->directory)) out[session] = std::move(*read);
    }
    return out;
  }

  std::optional<std::string> dictation_command() {
    const json::Value* v = find("dictationCommand");
    if (!v) return std::nullopt;
    if (!v->is_string()) return fail<std::optional<std::string>>();
    // The command is stored trimmed, and a blank one counts as not set, the same as an absent key.
    std::string_view trimmed = platform::trim_unicode(v->as_string());
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
  }

  Layout layout() {
    const json::Value* v = find("layout");
    if (!v) return {};
    auto read = read_layout_value(*v);
    if (!read) return fail<Layout>();
    return within_drag_limits(*read);
  }

  bool intro_seen() {
    const json::Value* v = find("introSeen");
    // An absent key means seen, whereas `SettingsFile` itself starts at false. So the intro counts
    // as unseen when there is no file, but as seen when a file lacks the key.
    if (!v) return true;
    if (!v->is_bool()) {
      failed = true;
      return true;
    }
    return v->as_bool();
  }

  template <class T>
  T fail() {
    failed = true;
    return T{};
  }
};

// Keeps what could not be read beside the file and says so, on standard error and for the window:
// `text_read` is none for a file that could not be read at all.
void keep_damaged(const std::filesystem::path& path, const std::optional<std::string>& text_read,
                  std::string_view why, SettingsRead& out) {
  // When keeping the file aside fails, `savable` goes false so that a later save does not replace
  // the only copy.
  if (!keep_aside_and_say("settings", path, text_read, why)) {
    out.savable = false;
    out.notice = fmt::format(
        "Your settings could not be read and could not be kept aside; changes are not saved to {}",
        path.string());
    return;
  }
  out.notice = fmt::format("Your settings could not be read in full; they were kept as {}",
                           kept_aside_path(path).string());
}

SettingsFile read_settings_object(const json::Object& object, bool& failed) {
  MemberReader r{object};
  SettingsFile file;
  // The application settings report into the same flag, so a failure there also leads to the file
  // being kept aside.
  file.settings = read_app_settings(object, r.failed);
  file.pinned = r.strings("pinned", false);
  file.groups = r.groups();
  file.projects = r.strings("projects", true);
  file.worktrees = r.worktrees();
  file.dictation_command = r.dictation_command();
  file.layout = r.layout();
  file.mcp_off = r.strings("mcpOff", true);
  file.intro_seen = r.intro_seen();
  failed = r.failed;
  return file;
}

}  // namespace

std::optional<std::filesystem::path> app_data_dir() { return platform::app_data_dir(); }

std::optional<std::filesystem::path> settings_file_path() {
  auto dir = app_data_dir();
  if (!dir) return std::nullopt;
  return *dir / "settings.json";
}

SettingsRead read_settings_file(const std::filesystem::path& path) {
  SettingsRead out;
  auto raw = platform::read_regular_file(path, kSettingsFileMaxBytes);
  if (!raw) {
    // A file that does not exist is an ordinary first start. Other errors leave no text to copy,
    // hence the `nullopt`.
    if (!no_such_file(raw.error())) keep_damaged(path, std::nullopt, raw.error().to_string(), out);
    return out;
  }
  // Checked before parsing; invalid text returns the struct's defaults, so the intro counts as
  // unseen here.
  if (!platform::is_valid_utf8(*raw)) {
    keep_damaged(path, *raw, "not UTF-8 text", out);
    return out;
  }
  auto value = json::parse(*raw);
  const bool is_object = value && value->is_object();
  // Text that is no object reads as an object without keys: defaults, the intro already seen.
  bool failed = false;
  out.file = read_settings_object(is_object ? value->as_object() : json::Object{}, failed);
  if (failed || !is_object)
    keep_damaged(path, *raw, is_object ? "a setting is not valid" : "not a JSON object", out);
  return out;
}

SettingsFile load_settings(const std::filesystem::path& path) {
  return read_settings_file(path).file;
}

}  // namespace app
