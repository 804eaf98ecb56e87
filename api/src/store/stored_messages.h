#pragma once
// Reads one session's messages with their parts straight from the engine's store, so that a
// transcript shows before the engine has answered. Reads only; any doubt gives nothing.
//
// The store is written by a process the application does not control, so only regular files
// inside it are read: a link (to a device, a pipe or a file elsewhere) is never followed below
// the store folder, a pipe or device is never opened for reading, and no file larger than
// `kStoreFileLimit` is read. Each such file counts as unreadable.
#include "json/src/value.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace api {

// The largest message or part file read from the store.
inline constexpr std::size_t kStoreFileLimit = 32 * 1024 * 1024;

struct StoredMessages {
  // {"info": message, "parts": [part, ...]} per message, in order of the message ids.
  std::vector<json::Value> messages;
  bool truncated = false;  // the limit left message files out
  std::size_t files = 0;   // the message files of the session, read or not
};

// None for a bad session id, a missing message folder or any unreadable or malformed file.
// With a limit only that many of the newest message files (by name) are opened, whatever the
// number of files in the folder.
std::optional<StoredMessages> read_stored_session_messages(const std::filesystem::path& store,
                                                           std::string_view session_id,
                                                           std::optional<std::size_t> limit);
// The folder's files with the extension json (exactly), sorted by name.
std::optional<std::vector<std::filesystem::path>> list_json_files(
    const std::filesystem::path& folder);
// Each file's object, sorted by its text "id"; none when any file is not such an object (a
// link, anything but a regular file, or a file larger than the limit included).
std::optional<std::vector<json::Value>> load_sorted_json_files(
    const std::vector<std::filesystem::path>& paths);
// A store id: not empty, ASCII letters, digits, "-" and "_" only.
bool is_store_id(std::string_view id);

}  // namespace api
