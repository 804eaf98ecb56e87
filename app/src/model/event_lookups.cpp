/*
 * Checks what a user typed for opening a folder or renaming a session, and finds which session an
 * event belongs to. Failures come back as values: a message to show for the user's commands, an
 * empty optional for events. `open_project` turns the typed text into a path, has
 * `canonical_folder` resolve it on disk, then checks that it is a directory. The event functions
 * only read the JSON and return copies of the ids.
 */
#include "app/src/model/event_lookups.h"

#include "app/src/model/json_read.h"
#include "app/src/model/text.h"
#include "platform/src/utf8.h"

#include <cstdlib>

namespace app {

// Resolving requires the path to exist. The overload with an error code reports a missing path as
// a value instead of throwing.
std::expected<std::filesystem::path, std::error_code> canonical_folder(
    const std::filesystem::path& path) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(path, error);
  if (error) return std::unexpected(error);
  return canonical;
}

std::expected<std::string, std::string> open_project(std::string_view typed,
                                                     const std::filesystem::path& base) {
  const std::string text(trim_unicode(typed));
  if (text.empty()) return std::unexpected("open_project needs a path");
  std::filesystem::path path;
  // Only "~" alone or followed by a separator means the home folder; "~name" is treated as an
  // ordinary relative name under `base`.
  if (text.starts_with('~') && (text.size() == 1 || text[1] == '/' || text[1] == '\\')) {
    const char* home = std::getenv("HOME");
    if (!home) home = std::getenv("USERPROFILE");
    if (!home) {
      path = text;
    } else {
      // The separators after "~" are skipped because joining an absolute path would discard the
      // home folder: "~//src" must join as "src".
      const auto rest = text.find_first_not_of("/\\", 1);
      path = std::filesystem::path(home) /
             (rest == std::string::npos ? std::string() : text.substr(rest));
    }
  } else {
    // An absolute `text` replaces `base` in this join, so both kinds of path work.
    path = base / text;
  }
  auto canonical = canonical_folder(path);
  if (!canonical)
    return std::unexpected("Cannot open " + text + ": " + canonical.error().message());
  std::error_code error;
  // A plain file also resolves, so the directory test has to be separate.
  if (!std::filesystem::is_directory(*canonical, error) || error)
    return std::unexpected(text + " is not a folder");
  return platform::utf8_lossy(canonical->string());
}

std::expected<CheckedRename, std::string> rename_session(const std::optional<std::string>& id,
                                                         std::string_view title) {
  if (!id) return std::unexpected("rename_session needs an id");
  const std::string_view trimmed = trim_unicode(title);
  if (trimmed.empty()) return std::unexpected("title is empty");
  return CheckedRename{*id, std::string(trimmed)};
}

std::optional<std::string> event_session_id(const json::Value& event) {
  const json::Value* properties = event.find("properties");
  if (!properties) return std::nullopt;
  // Order matters: a message's info carries its own id beside its session's, so "/info/id" is
  // tried last, for events whose info is the session itself.
  for (std::string_view pointer : {"/sessionID", "/info/sessionID", "/part/sessionID", "/info/id"})
    if (auto id = string_at(*properties, pointer)) return std::string(*id);
  return std::nullopt;
}

std::optional<std::string> deleted_session_id(const json::Value& event) {
  if (event_type(event) != "session.deleted") return std::nullopt;
  if (auto id = string_at(event, "/properties/info/id")) return std::string(*id);
  return std::nullopt;
}

// Two event forms mean idle: the type "session.idle", or "session.status" with the status type
// "idle". An empty session id counts as none.
std::optional<std::string> idle_session_id(const json::Value& event) {
  const std::string_view type = event_type(event);
  const bool idle =
      type == "session.idle" ||
      (type == "session.status" && string_at(event, "/properties/status/type") == "idle");
  if (!idle) return std::nullopt;
  const auto id = string_at(event, "/properties/sessionID");
  if (!id || id->empty()) return std::nullopt;
  return std::string(*id);
}

}  // namespace app
