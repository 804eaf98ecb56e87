/*
 * Builds the engine's data and store paths from a given home, an environment variable or the
 * user's home, in that order. Nothing is created or checked on disk.
 */
#include "api/src/store/xdg_home.h"

#include "platform/src/env.h"
#include "platform/src/folders.h"

namespace api {

std::optional<std::filesystem::path> xdg_home(const std::optional<std::filesystem::path>& home,
                                              const char* variable,
                                              const std::filesystem::path& default_sub) {
  std::filesystem::path base;
  if (home) {
    // A given home wins outright: the variable is not even read, so XDG_DATA_HOME cannot redirect
    // it.
    base = *home / default_sub;
  } else if (auto value = platform::get_env(variable); value && !value->empty()) {
    base = *value;
  } else if (auto user_home = platform::home_dir()) {
    base = *user_home / default_sub;
  } else {
    return std::nullopt;
  }
  return base / "quelvarine";
}

std::optional<std::filesystem::path> engine_storage_dir(
    const std::optional<std::filesystem::path>& home) {
  auto data = xdg_home(home, "XDG_DATA_HOME", std::filesystem::path(".local") / "share");
  if (!data) return std::nullopt;
  return *data / "storage";
}

}  // namespace api
