#pragma once
// The engine's data home: where it keeps its store and its sign-in.
#include <filesystem>
#include <optional>

namespace api {

// With a home: home/default_sub/quelvarine. Without: the variable (when set and not empty)
// followed by quelvarine, else HOME (or USERPROFILE)/default_sub/quelvarine; none with neither.
std::optional<std::filesystem::path> xdg_home(const std::optional<std::filesystem::path>& home,
                                              const char* variable,
                                              const std::filesystem::path& default_sub);
// The engine's store folder: the data home (XDG_DATA_HOME, .local/share) followed by storage.
std::optional<std::filesystem::path> engine_storage_dir(
    const std::optional<std::filesystem::path>& home);

}  // namespace api
