#pragma once
// The folder the application starts in: the one it was started from, unless that lies inside the
// application's own folder or the system's, else the person's profile.
#include <filesystem>
#include <optional>

namespace app {

std::optional<std::filesystem::path> app_folder(
    const std::optional<std::filesystem::path>& executable);
std::optional<std::filesystem::path> choose_working_folder(
    const std::optional<std::filesystem::path>& current,
    const std::optional<std::filesystem::path>& profile,
    const std::optional<std::filesystem::path>& application,
    const std::optional<std::filesystem::path>& system);

}  // namespace app
