#pragma once
// Which engine executable to start when the caller named none: the per-user engine store, then
// the command-line program on the search path or in ~/.quelvarine/bin. Nothing is downloaded.
#include "quelvarine/src/server/server_start_error.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelvarine {

// The engine version this library is built for; it names the store's version folder.
inline constexpr std::string_view kEngineVersion = "0.1.198";

struct Platform {
  std::string os;
  std::string arch;
  bool avx2 = false;
};

Platform host_platform();
// The engine builds that fit, most capable first; never empty.
std::vector<std::string> platform_package_names(const Platform& platform);
// "quelvarine" with this system's executable suffix.
std::string engine_executable_name();

// ~/.quelvarine/engines (HOME, else USERPROFILE); none without either.
std::optional<std::filesystem::path> engine_root();
// The first program file named `name` on PATH; every other candidate tried is added to `searched`.
std::optional<std::filesystem::path> search_path_for_program(
    std::string_view name, std::vector<std::filesystem::path>& searched);
std::expected<std::filesystem::path, ServerStartError> find_cli(
    const std::optional<std::filesystem::path>& name);
std::expected<std::filesystem::path, ServerStartError> resolve_engine_executable(
    const std::optional<std::filesystem::path>& bin);
// Touches the version folder's `.used` marker; failures are ignored.
void mark_engine_used(const std::filesystem::path& version_dir);

}  // namespace quelvarine
