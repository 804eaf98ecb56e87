#include "app/src/engine/engine_starter.h"

#include "api/src/store/xdg_home.h"
#include "app/src/engine/engine_slot.h"
#include "platform/src/env.h"
#include "platform/src/folders.h"
#include "platform/src/search_path.h"
#include "platform/src/utf8.h"
#include "quelvarine/src/blocking/start_server_with_config.h"
#include "quelvarine/src/engine/engine_executable.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

namespace app {

namespace {

constexpr std::chrono::seconds kStartLimit{20};

// Lossy, so the result serves messages and reports only; the start is given the path itself.
std::string path_text(const std::filesystem::path& path) {
  return platform::utf8_lossy(path.string());
}

// None stays none, so a report can tell an absent path from an empty one.
std::optional<std::string> path_text(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  return path_text(*path);
}

// Whether the failure says that no engine exists at all.
bool means_not_found(const quelvarine::StartConfigError& error) {
  // The cause lies three layers deep: ClientError, its Server case, then the ServerStartError
  // within. An error that stops at an outer layer gives false.
  const auto* client = error.as<quelvarine::ClientError>();
  const auto* server = client ? client->as<quelvarine::ClientError::Server>() : nullptr;
  if (!server) return false;
  const auto& start = server->error;
  if (start.as<quelvarine::ServerStartError::NotFound>() ||
      start.as<quelvarine::ServerStartError::Engine>())
    return true;
  // A failed spawn counts only when the system found no file; a file that exists but may not be
  // run, for example, keeps its own error text.
  const auto* spawn = start.as<quelvarine::ServerStartError::Spawn>();
  return spawn && spawn->source.kind == platform::IoErrorKind::NotFound;
}

std::string error_chain(const quelvarine::StartConfigError& error) {
  std::string text = error.to_string();
  if (const auto* client = error.as<quelvarine::ClientError>())
    if (auto cause = client->cause_text()) text += ": " + *cause;
  return text;
}

}  // namespace

FoundEngine with_standin_fallback(api::EngineLocation found,
                                  const std::optional<std::filesystem::path>& exe) {
  // Only an `Installed` result can still turn out to be missing here; a result of another source
  // is returned untouched, even if its file is gone.
  if (found.source != api::EngineSource::Installed || !exe) return {std::move(found)};
  if (quelvarine::resolve_engine_executable(std::nullopt)) return {std::move(found)};
  // With `exe` at /opt/kvo/app this gives /opt/kvo/bin/quelvarine.
  auto standin = exe->parent_path() / kStandinEngine;
  if (!platform::is_regular_file(standin)) return {std::move(found)};
  return {api::EngineLocation{std::move(standin), api::EngineSource::Bundled}, true};
}

std::string engine_start_failure_text(const quelvarine::StartConfigError& error,
                                      api::EngineSource source) {
  std::string text = error_chain(error);
  if (source != api::EngineSource::Installed || !means_not_found(error)) return text;
  return fmt::format(
      "This copy of the app has no quelvarine engine built in, and no quelvarine CLI is installed. "
      "Install the app from a "
      "release package, or install the CLI. ({})",
      text);
}

std::optional<KeptEngine> connect_engine(const EngineStartSink& report,
                                         const std::optional<BrowserEndpoint>& browser) {
  const FoundEngine found =
      with_standin_fallback(api::find_engine_binary(), platform::current_executable());
  const api::EngineLocation& location = found.location;
  // `standin` is true only where with_standin_fallback set a path, so `location.path` holds a
  // value here.
  if (found.standin)
    std::fprintf(stderr, "no quelvarine engine found; starting the stand-in engine %s\n",
                 path_text(*location.path).c_str());

  const api::EngineHome home = api::decide_engine_home(
      location.source, platform::get_env("QUELVARINE_HOME"), platform::app_data_dir());
  // A failed seeding is only logged: the engine still starts with this home.
  if (home.kind == api::EngineHome::Kind::AppOwned)
    if (auto seeded = api::seed_engine_home(home.path); !seeded)
      std::fprintf(stderr, "cannot copy the CLI's sign-in into %s: %s\n",
                   path_text(home.path).c_str(), seeded.error().to_string().c_str());
  // Stays none for an `Unset` home, and the reports and the storage lookup then see none as well.
  std::optional<std::filesystem::path> home_path;
  if (home.kind != api::EngineHome::Kind::Unset) home_path = home.path;
  const std::optional<std::string> home_text = path_text(home_path);
  // The store is found once, here, and handed to whoever reads transcripts from it.
  const auto storage_dir = api::engine_storage_dir(home_path);

  std::string config = engine_config_text();
  if (browser) config = add_builtin_browser_mcp(config, *browser);

  auto started = quelvarine::start_server_with_config(location.path, home.text(), config,
                                                      kStartLimit, engine_extra_env());
  if (!started) {
    // The slot has not been touched yet, so an engine already in it stays there after a failed
    // start.
    report(EngineFailed{engine_start_failure_text(started.error(), location.source),
                        path_text(location.path), home_text, location.source, found.standin});
    return std::nullopt;
  }
  // Token and path are taken out first, because `*started` is moved into the slot below.
  std::string token = started->token;
  std::string bin = path_text(started->bin);
  // Kept before it is said ready: whoever hears of it can find its process.
  KeptEngine kept = keep_engine(std::move(*started));
  // Its client sends its token only while it runs: once it has ended, whatever listens at its
  // address is not the engine.
  report(
      EngineReady{quelvarine::new_engine_client(kept.url, std::move(token), {}, engine_runs(kept)),
                  std::move(bin), home_text, location.source, found.standin, storage_dir});
  return kept;
}

}  // namespace app
