/*
 * Parses the configuration text, fills the server options from it and the other arguments, then
 * starts the engine on the caller's thread. The parse comes first, so a text that does not read
 * returns before a server is started. The setters only change the options, so they have to run
 * before new_blocking_server_handle reads them.
 */
#include "quelvarine/src/blocking/start_server_with_config.h"

#include "base/src/try.h"
#include "json/src/reader.h"
#include "platform/src/env.h"
#include "platform/src/search_path.h"

namespace quelvarine {

std::string StartConfigError::to_string() const {
  if (const auto* bad = as<ConfigNotJson>())
    return "the server config is not JSON: " + bad->error.to_string();
  return std::get<ClientError>(cause).to_string();
}

void set_server_config(ServerOptions& options, json::Value config) {
  options.config = std::move(config);
}

void set_server_config(ServerOptions& options,
                       const std::expected<json::Value, std::string>& config) {
  options.config = config;
}

void set_server_env(ServerOptions& options, std::string name, std::string value) {
  // Appends without looking for the name, so one set twice stays as two entries in call order.
  options.env.emplace_back(std::move(name), std::move(value));
}

std::expected<StartedServer, StartConfigError> start_server_with_config(
    const std::optional<std::filesystem::path>& bin, const std::optional<std::string>& home,
    std::string_view config_text, std::chrono::nanoseconds timeout,
    const std::vector<std::pair<std::string, std::string>>& env) {
  json::Value config = TRY(json::parse(config_text));

  ServerOptions options;
  options.hostname = "127.0.0.1";
  // Port 0 fixes no port in advance; callers learn the address from the url read back after the
  // start.
  options.port = 0;
  options.timeout = timeout;
  set_server_config(options, std::move(config));
  for (const auto& [name, value] : env) set_server_env(options, name, value);
  if (bin) {
    options.bin = *bin;
    // The engine finds its own helpers beside itself first.
    if (bin->is_absolute() && !bin->parent_path().empty()) {
      // With bin /opt/q/engine and a process PATH of /usr/bin, the folders are /opt/q, then
      // /usr/bin. If joining them fails, no PATH entry is added here.
      std::vector<std::filesystem::path> folders{bin->parent_path()};
      if (auto path = platform::get_env("PATH"))
        for (auto& entry : platform::split_search_path(*path)) folders.push_back(std::move(entry));
      if (auto joined = platform::join_search_path(folders))
        set_server_env(options, "PATH", *joined);
    }
  }
  if (home) set_server_env(options, "QUELVARINE_HOME", *home);

  StartedServer result{TRY(new_blocking_server_handle(options)), {}, {}, {}};
  result.url = result.server.server.url();
  result.token = result.server.server.token();
  result.bin = result.server.server.bin();
  return result;
}

}  // namespace quelvarine
