/*
 * Finds the engine executable the application starts, decides which home folder that engine gets,
 * and can fill a new home with the user's sign-in. find_engine_binary reports where the path came
 * from, and that source is what decide_engine_home needs to choose a home. Only seed_engine_home
 * writes to disk; the other functions read the environment and look for files.
 */
#include "api/src/lib/engine_location.h"

#include "api/src/store/xdg_home.h"
#include "platform/src/env.h"
#include "platform/src/folders.h"
#include "platform/src/search_path.h"
#include "platform/src/utf8.h"

#include <system_error>

namespace api {

namespace {

platform::IoError from_error_code(const std::error_code& ec) {
  return platform::io_error_from_errno(ec.value());
}

// The same default that engine_storage_dir uses, so the sign-in lands in the data home that also
// holds the store.
const std::filesystem::path kDataSub = std::filesystem::path(".local") / "share";

}  // namespace

std::string_view engine_source_name(EngineSource source) {
  switch (source) {
    case EngineSource::Env: return "env";
    case EngineSource::Bundled: return "bundled";
    case EngineSource::Installed: return "installed";
  }
  // Reached only by a value outside the enumerators.
  return "installed";
}

std::optional<std::string> EngineHome::text() const {
  if (kind == Kind::Unset) return std::nullopt;
  return path.string();
}

std::optional<std::filesystem::path> find_bundled_engine(const std::filesystem::path& exe,
                                                         const quelvarine::Platform& platform) {
  if (!exe.has_parent_path()) return std::nullopt;
  const auto app_dir = exe.parent_path();
  std::vector<std::filesystem::path> folders{app_dir / "cli"};
  // The root folder is its own parent, so an application there gets no Resources entry. For
  // /opt/app/run the folders are /opt/app/cli and /opt/Resources/cli.
  if (app_dir.has_parent_path() && app_dir.parent_path() != app_dir)
    folders.push_back(app_dir.parent_path() / "Resources" / "cli");
  // Packages are the outer loop: a better package under Resources beats a lesser one beside the
  // executable.
  for (const auto& name : quelvarine::platform_package_names(platform))
    for (const auto& folder : folders) {
      auto candidate = folder / name / quelvarine::engine_executable_name();
      if (platform::is_regular_file(candidate)) return candidate;
    }
  return std::nullopt;
}

EngineLocation find_engine_binary() {
  // The named path is returned without a look at the disk; an empty value counts as unset.
  if (auto named = platform::get_env("KVO_CLI_BIN"); named && !named->empty())
    return EngineLocation{std::filesystem::path(*named), EngineSource::Env};
  auto exe = platform::current_executable();
  if (!exe) return EngineLocation{std::nullopt, EngineSource::Installed};
  if (auto bundled = find_bundled_engine(*exe, quelvarine::host_platform()))
    return EngineLocation{*bundled, EngineSource::Bundled};
  return EngineLocation{std::nullopt, EngineSource::Installed};
}

EngineHome decide_engine_home(EngineSource source,
                              const std::optional<std::string>& quelvarine_home,
                              const std::optional<std::filesystem::path>& app_data_dir) {
  if (quelvarine_home) {
    // Trimmed first, so a value of spaces alone falls through to the rules below.
    const std::string trimmed = platform::trim_ascii_space(platform::utf8_lossy(*quelvarine_home));
    if (!trimmed.empty()) {
      std::error_code ec;
      // A relative home is resolved against the current folder; if that fails, the trimmed text is
      // used as it is.
      auto absolute = std::filesystem::absolute(trimmed, ec);
      return EngineHome{EngineHome::Kind::Explicit, ec ? std::filesystem::path(trimmed) : absolute};
    }
  }
  if (source == EngineSource::Bundled && app_data_dir)
    return EngineHome{EngineHome::Kind::AppOwned, *app_data_dir / "engine"};
  return EngineHome{};
}

std::expected<std::vector<std::filesystem::path>, platform::IoError> seed_engine_home(
    const std::filesystem::path& home) {
  const auto user_data = xdg_home(std::nullopt, "XDG_DATA_HOME", kDataSub);
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link counts as an existing home. An
  // error other than "no such file" also leaves the home alone and gives the empty list, not an
  // error.
  if (std::filesystem::symlink_status(home, ec).type() != std::filesystem::file_type::not_found ||
      (ec && ec != std::errc::no_such_file_or_directory)) {
    return std::vector<std::filesystem::path>{};
  }
  std::filesystem::create_directories(home, ec);
  if (ec) return std::unexpected(from_error_code(ec));
  std::vector<std::filesystem::path> copied;
  // With a home given, xdg_home always has a value, so the dereference holds.
  const auto target_data = *xdg_home(home, "XDG_DATA_HOME", kDataSub);
  if (user_data && platform::is_regular_file(*user_data / "auth.json")) {
    std::filesystem::create_directories(target_data, ec);
    if (ec) return std::unexpected(from_error_code(ec));
    const auto target = target_data / "auth.json";
    std::filesystem::copy_file(*user_data / "auth.json", target,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return std::unexpected(from_error_code(ec));
    copied.push_back(target);
  }
  return copied;
}

}  // namespace api
