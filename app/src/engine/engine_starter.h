#pragma once
// The engine starter: finds the engine, settles its home and configuration, starts it, builds the
// client the application talks to it through, reports the outcome and keeps the engine in the
// process-wide slot.
#include "api/src/lib/engine_location.h"
#include "app/src/engine/engine_slot.h"
#include "app/src/engine/engine_starter_config.h"
#include "quelvarine/src/client/engine_client.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quelvarine {
struct StartConfigError;
}

namespace app {

// The stand-in engine beside the application, relative to the application's folder: what runs
// when no engine was named, shipped or installed, so that a fresh build works on its own.
inline constexpr std::string_view kStandinEngine = "bin/quelvarine";

struct EngineReady {
  quelvarine::EngineClient client;
  std::string bin;                  // the executable started
  std::optional<std::string> home;  // none for an engine left to its own home
  api::EngineSource source = api::EngineSource::Installed;
  bool standin = false;  // the stand-in engine beside the application was started
  // The engine's on-disk store, for the transcript readers; none when no data home is known.
  std::optional<std::filesystem::path> storage_dir;
};

struct EngineFailed {
  std::string error;               // the error's text followed by its causes
  std::optional<std::string> bin;  // the executable found, none when the start searched itself
  std::optional<std::string> home;
  api::EngineSource source = api::EngineSource::Installed;
  bool standin = false;
};

// The engine ended by itself, or a start after that failed: what the window says about it, and
// whether another start follows.
struct EngineStopped {
  std::string text;
  bool restarting = true;
};

using EngineStartReport = std::variant<EngineReady, EngineFailed, EngineStopped>;
using EngineStartSink = std::function<void(EngineStartReport)>;

struct FoundEngine {
  api::EngineLocation location;
  bool standin = false;
};
// The engine found by the real lookup, or, when that left it to an installed engine and none is
// installed, the stand-in in the folder of the application at `exe` (shown as `bundled`).
FoundEngine with_standin_fallback(api::EngineLocation found,
                                  const std::optional<std::filesystem::path>& exe);

// One start of the engine. Reports once through `report`; on success the engine is then kept in
// the engine slot, stopping an older one, and what the slot answered is returned.
std::optional<KeptEngine> connect_engine(
    const EngineStartSink& report, const std::optional<BrowserEndpoint>& browser = std::nullopt);

// The text a failed start is reported with: the error and its causes, or, for an installed
// engine that is not there, the sentence that says how to get one.
std::string engine_start_failure_text(const quelvarine::StartConfigError& error,
                                      api::EngineSource source);

}  // namespace app
