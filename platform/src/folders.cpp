/*
 * Works out the user's folders from environment variables and the program's own path from /proc;
 * nothing here creates a folder or checks that one exists.
 */
#include "platform/src/folders.h"

#include "platform/src/env.h"

#include <system_error>

namespace platform {

namespace {

// An XDG base folder: the variable when set to an absolute path, else the home's fallback.
std::optional<std::filesystem::path> xdg_base(const char* variable, const char* fallback) {
  // A relative value counts as unset: XDG_CONFIG_HOME=conf with HOME=/home/u gives
  // /home/u/.config.
  if (auto value = get_env(variable); value && !value->empty() && (*value)[0] == '/')
    return std::filesystem::path(*value);
  auto home = get_env("HOME");
  // An empty HOME would otherwise yield the relative path ".config", which depends on the working
  // directory.
  if (!home || home->empty()) return std::nullopt;
  return std::filesystem::path(*home) / fallback;
}

}  // namespace

std::optional<std::filesystem::path> app_data_dir() {
  auto base = xdg_base("XDG_CONFIG_HOME", ".config");
  if (!base) return std::nullopt;
  return *base / "quelvarine-desktop";
}

std::optional<std::filesystem::path> local_app_data_dir() {
  return xdg_base("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> home_dir() {
  if (auto home = get_env("HOME")) return std::filesystem::path(*home);
  if (auto profile = get_env("USERPROFILE")) return std::filesystem::path(*profile);
  return std::nullopt;
}

std::optional<std::filesystem::path> current_executable() {
  auto path = find_current_executable();
  if (!path) return std::nullopt;
  return std::move(*path);
}

std::expected<std::filesystem::path, std::string> find_current_executable() {
  std::error_code ec;
  // Linux appends " (deleted)" to this link's target once the running file is unlinked, so the
  // result may name no existing file.
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::unexpected(ec.message());
  return path;
}

}  // namespace platform
