#include "quelvarine/src/engine/engine_executable.h"

#include "platform/src/env.h"
#include "platform/src/folders.h"
#include "platform/src/host.h"
#include "platform/src/search_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quelvarine {

namespace {

// Engine package names by operating system, as the engine's release packages call them.
struct OsPackage {
  std::string_view os;
  std::string_view name_part;
  std::string_view executable_suffix;
};
constexpr OsPackage kOsPackages[] = {
    {"win32", "windows", ".exe"},
    {"linux", "linux", ""},
    {"darwin", "darwin", ""},
};

const OsPackage* package_for(std::string_view os) {
  for (const auto& entry : kOsPackages)
    if (entry.os == os) return &entry;
  return nullptr;
}

// The executable inside a store package: the suffix follows the package's system.
std::string executable_in_package(std::string_view package) {
  for (const auto& entry : kOsPackages)
    if (package.starts_with(std::string(entry.name_part) + "-"))
      return "quelvarine" + std::string(entry.executable_suffix);
  return engine_executable_name();
}

constexpr std::string_view kInstallPrefix = "cannot install the quelvarine engine: ";

std::string join_searched(const std::vector<std::filesystem::path>& paths) {
  std::string out;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) out += ", ";
    out += paths[i].string();
  }
  return out;
}

}  // namespace

Platform host_platform() {
  return Platform{std::string(platform::kHostOs), std::string(platform::kHostArch),
                  platform::cpu_has_avx2()};
}

std::vector<std::string> platform_package_names(const Platform& platform) {
  const OsPackage* package = package_for(platform.os);
  const std::string base =
      std::string(package ? package->name_part : std::string_view(platform.os)) + "-" +
      platform.arch;
  if (platform.arch != "x64") return {base};
  std::vector<std::string> names;
  if (platform.avx2) names.push_back(base);
  names.push_back(base + "-baseline");
  return names;
}

std::string engine_executable_name() {
  return "quelvarine" + std::string(platform::kExecutableSuffix);
}

std::optional<std::filesystem::path> engine_root() {
  auto home = platform::home_dir();
  if (!home) return std::nullopt;
  return *home / ".quelvarine" / "engines";
}

std::optional<std::filesystem::path> search_path_for_program(
    std::string_view name, std::vector<std::filesystem::path>& searched) {
  auto path = platform::get_env("PATH");
  if (!path) return std::nullopt;
  for (const auto& folder : platform::split_search_path(*path)) {
    for (const auto& candidate : platform::program_candidates(folder / name)) {
      if (platform::is_program_file(candidate)) return candidate;
      searched.push_back(candidate);
    }
  }
  return std::nullopt;
}

std::expected<std::filesystem::path, ServerStartError> find_cli(
    const std::optional<std::filesystem::path>& name) {
  std::vector<std::filesystem::path> searched;
  if (name) {
    const bool bare = !name->is_absolute() && std::distance(name->begin(), name->end()) <= 1;
    if (!bare) return *name;
    if (auto found = search_path_for_program(name->native(), searched)) return *found;
    return std::unexpected(ServerStartError{ServerStartError::NotFound{std::move(searched)}});
  }
  if (auto found = search_path_for_program("quelvarine", searched)) return *found;
  if (auto home = platform::home_dir()) {
    auto candidate = *home / ".quelvarine" / "bin" / engine_executable_name();
    if (platform::is_regular_file(candidate)) return candidate;
    searched.push_back(std::move(candidate));
  }
  return std::unexpected(ServerStartError{ServerStartError::NotFound{std::move(searched)}});
}

std::expected<std::filesystem::path, ServerStartError> resolve_engine_executable(
    const std::optional<std::filesystem::path>& bin) {
  if (bin) return find_cli(bin);
  ServerStartError store_error;
  if (auto root = engine_root()) {
    const std::string package = platform_package_names(host_platform()).front();
    const auto version_dir = *root / kEngineVersion;
    auto candidate = version_dir / package / executable_in_package(package);
    if (platform::is_regular_file(candidate)) {
      mark_engine_used(version_dir);
      return candidate;
    }
    store_error.cause = ServerStartError::Engine{
        candidate.string() +
        " is not there, and this build cannot download it (the `engine-download` feature is off)"};
  } else {
    store_error.cause =
        ServerStartError::Engine{"there is no home folder (HOME or USERPROFILE) to keep it in"};
  }
  auto cli = find_cli(std::nullopt);
  if (cli) return cli;
  const auto* not_found = cli.error().as<ServerStartError::NotFound>();
  if (not_found == nullptr) return cli;
  std::string reason = store_error.to_string();
  std::string_view rest = reason;
  while (rest.starts_with(kInstallPrefix)) rest.remove_prefix(kInstallPrefix.size());
  return std::unexpected(ServerStartError{ServerStartError::Engine{
      std::string(rest) +
      "; and there is no quelvarine CLI (looked in: " + join_searched(not_found->searched) + ")"}});
}

void mark_engine_used(const std::filesystem::path& version_dir) {
  const auto marker = version_dir / ".used";
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // Now, from the precise system clock.
  (void)::futimens(fd, nullptr);
  ::close(fd);
}

}  // namespace quelvarine
