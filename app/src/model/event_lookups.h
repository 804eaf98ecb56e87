#pragma once
// The folder of an open_project command, the arguments of a rename, and the session ids read
// out of the event JSON.
#include "json/src/value.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace app {

// Runs on a worker: it touches the file system.
std::expected<std::string, std::string> open_project(std::string_view typed,
                                                     const std::filesystem::path& base);
std::expected<std::filesystem::path, std::error_code> canonical_folder(
    const std::filesystem::path& path);

// A rename the one rule for a new title let through: the session and its title, trimmed.
struct CheckedRename {
  std::string session_id;
  std::string title;
  friend bool operator==(const CheckedRename&, const CheckedRename&) = default;
};
std::expected<CheckedRename, std::string> rename_session(const std::optional<std::string>& id,
                                                         std::string_view title);

std::optional<std::string> event_session_id(const json::Value& event);
std::optional<std::string> deleted_session_id(const json::Value& event);
std::optional<std::string> idle_session_id(const json::Value& event);

}  // namespace app
