#pragma once
// The one entry through which the application starts its engine: a configuration text, the
// executable and home it found, a time limit and extra environment.
#include "quelvarine/src/blocking/server_handle.h"

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quelvarine {

struct StartedServer {
  BlockingServer server;  // dropping it stops the engine
  std::string url;
  std::string token;
  std::filesystem::path bin;
};

struct StartConfigError {
  // The configuration text is not one JSON value; nothing was started.
  struct ConfigNotJson {
    json::Error error;
  };
  std::variant<ConfigNotJson, ClientError> cause;

  StartConfigError(ConfigNotJson error) : cause(std::move(error)) {}
  StartConfigError(ClientError error) : cause(std::move(error)) {}
  // A configuration that does not read.
  explicit StartConfigError(json::Error error) : cause(ConfigNotJson{std::move(error)}) {}

  template <class T>
  const T* as() const {
    return std::get_if<T>(&cause);
  }
  std::string to_string() const;
};

std::expected<StartedServer, StartConfigError> start_server_with_config(
    const std::optional<std::filesystem::path>& bin, const std::optional<std::string>& home,
    std::string_view config_text, std::chrono::nanoseconds timeout,
    const std::vector<std::pair<std::string, std::string>>& env);

void set_server_config(ServerOptions& options, json::Value config);
// The configuration from anything that writes itself as JSON: a writer that fails leaves its
// error text in the options, so that the start fails.
void set_server_config(ServerOptions& options,
                       const std::expected<json::Value, std::string>& config);
void set_server_env(ServerOptions& options, std::string name, std::string value);

}  // namespace quelvarine
