#pragma once
// The user's folders as this system names them.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The folder where the application keeps its own files ("quelvarine-desktop" in the user's
// configuration folder: $XDG_CONFIG_HOME, else ~/.config); none when neither is known.
std::optional<std::filesystem::path> app_data_dir();
// The user's folder for local application data: $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::filesystem::path> local_app_data_dir();
// The user's home: HOME, else USERPROFILE (the first that is set, even when empty).
std::optional<std::filesystem::path> home_dir();
// The running executable's own path; none when the system does not tell.
std::optional<std::filesystem::path> current_executable();
// The same, or the system's reason when it does not tell.
std::expected<std::filesystem::path, std::string> find_current_executable();

}  // namespace platform
