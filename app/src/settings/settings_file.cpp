#include "app/src/settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "app/src/settings/whole_file.h"

#include "app/src/settings/text_space.h"
#include "json/src/reader.h"
#include "platform/src/folders.h"
#include "platform/src/utf8.h"

namespace app {

namespace {

// Reads one member after another, noting whether any of them failed.
struct MemberReader {
  const json::Object& object;
  bool failed = false;

  const json::Value* find(std::string_view key) const { return object.find(key); }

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
      if (!is_blank(read->directory)) out[session] = std::move(*read);
    }
    return out;
  }

  std::optional<std::string> dictation_command() {
    const json::Value* v = find("dictationCommand");
    if (!v) return std::nullopt;
    if (!v->is_string()) return fail<std::optional<std::string>>();
    std::string_view trimmed = trim_unicode_space(v->as_string());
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

// What reading the file's bytes gave: no file, its text, or a file that could not be read.
struct RawRead {
  enum class Kind { Missing, Text, Unreadable } kind = Kind::Missing;
  std::string text;  // the bytes, or why they could not be read
};

RawRead unreadable(std::string why) { return {RawRead::Kind::Unreadable, std::move(why)}; }

// Only a regular file of bounded size is read: a FIFO would block start-up for ever and a device
// would read until memory runs out. Opening does not wait on a FIFO with no writer.
RawRead read_regular_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return unreadable(std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return unreadable(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return unreadable("not a regular file");
  const std::string too_large = fmt::format("larger than {} bytes", kSettingsFileMaxBytes);
  if (static_cast<std::uint64_t>(st.st_size) > kSettingsFileMaxBytes) return unreadable(too_large);
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unreadable(std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kSettingsFileMaxBytes) return unreadable(too_large);
  }
  return {RawRead::Kind::Text, std::move(text)};
}

std::filesystem::path bad_copy_path(const std::filesystem::path& path) {
  std::filesystem::path bad = path;
  bad += ".bad";
  return bad;
}

// A file that could not be read is moved aside whole: renaming needs no right to read it. An
// older copy in the way is replaced.
std::error_code move_aside(const std::filesystem::path& path, const std::filesystem::path& bad) {
  std::error_code ec;
  std::filesystem::rename(path, bad, ec);
  if (ec && std::filesystem::exists(bad) && !std::filesystem::is_directory(bad)) {
    std::filesystem::remove(bad, ec);
    std::filesystem::rename(path, bad, ec);
  }
  return ec;
}

// A file that read, but not in full, is copied from the bytes read, written whole.
std::error_code keep_copy(const std::string& text, const std::filesystem::path& bad) {
  if (auto written = write_file_whole(bad, text); !written) return written.error();
  return {};
}

// Keeps what could not be read beside the file and says so, on standard error and for the window.
void keep_damaged(const std::filesystem::path& path, const RawRead& raw, SettingsRead& out) {
  const std::filesystem::path bad = bad_copy_path(path);
  const bool whole = raw.kind == RawRead::Kind::Unreadable;
  const std::error_code ec = whole ? move_aside(path, bad) : keep_copy(raw.text, bad);
  const std::string why = whole ? fmt::format(" ({})", raw.text) : std::string();
  if (ec) {
    out.savable = false;
    std::fputs(fmt::format("settings: {} could not be read in full{}; cannot keep a copy as {}: "
                           "{}; changes will not be saved over it\n",
                           path.string(), why, bad.string(), ec.message())
                   .c_str(),
               stderr);
    out.notice = fmt::format(
        "Your settings could not be read and could not be kept aside; changes are not saved to {}",
        path.string());
    return;
  }
  std::fputs(fmt::format("settings: {} could not be read in full{}; kept {} as {}\n", path.string(),
                         why, whole ? "it" : "a copy", bad.string())
                 .c_str(),
             stderr);
  out.notice =
      fmt::format("Your settings could not be read in full; they were kept as {}", bad.string());
}

SettingsFile read_settings_object(const json::Object& object, bool& failed) {
  MemberReader r{object};
  SettingsFile file;
  for (std::string_view key : kSettingKeys)
    if (const json::Value* v = r.find(key); v && !set_setting(file.settings, key, *v))
      r.failed = true;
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
  const RawRead raw = read_regular_file(path);
  if (raw.kind == RawRead::Kind::Missing) return out;
  if (raw.kind == RawRead::Kind::Unreadable || !platform::is_valid_utf8(raw.text)) {
    keep_damaged(path, raw, out);
    return out;
  }
  auto value = json::parse(raw.text);
  const bool is_object = value && value->is_object();
  // Text that is no object reads as an object without keys: defaults, the intro already seen.
  bool failed = false;
  out.file = read_settings_object(is_object ? value->as_object() : json::Object{}, failed);
  if (failed || !is_object) keep_damaged(path, raw, out);
  return out;
}

SettingsFile load_settings(const std::filesystem::path& path) {
  return read_settings_file(path).file;
}

}  // namespace app
