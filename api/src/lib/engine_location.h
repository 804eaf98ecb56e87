#pragma once
// The application's side of finding the engine: the executable named by KVO_CLI_BIN or shipped
// beside the application, and the home the engine is started with.
#include "platform/src/io_error.h"
#include "quelvarine/src/engine/engine_executable.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace api {

enum class EngineSource { Env, Bundled, Installed };

// "env", "bundled" or "installed", as the state snapshot shows it.
std::string_view engine_source_name(EngineSource source);

struct EngineLocation {
  std::optional<std::filesystem::path> path;  // none for Installed
  EngineSource source = EngineSource::Installed;
};

struct EngineHome {
  enum class Kind { Unset, Explicit, AppOwned };
  Kind kind = Kind::Unset;
  std::filesystem::path path;  // empty for Unset

  // The home as the engine is given it; none for Unset.
  std::optional<std::string> text() const;
};

EngineLocation find_engine_binary();
// The engine shipped with an application whose executable is `exe`: cli/<package>/quelvarine in
// the application's folder, then in Resources beside it, the most capable package first.
std::optional<std::filesystem::path> find_bundled_engine(const std::filesystem::path& exe,
                                                         const quelvarine::Platform& platform);

EngineHome decide_engine_home(EngineSource source,
                              const std::optional<std::string>& quelvarine_home,
                              const std::optional<std::filesystem::path>& app_data_dir);

// Makes a fresh application-owned home and copies the user's engine sign-in into it; an
// existing home is never touched. The copied files.
std::expected<std::vector<std::filesystem::path>, platform::IoError> seed_engine_home(
    const std::filesystem::path& home);

}  // namespace api
