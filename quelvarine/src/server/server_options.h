#pragma once
// What one start of the engine is given.
#include "json/src/value.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quelvarine {

struct ServerOptions {
  std::string hostname = "127.0.0.1";
  std::uint16_t port = 0;  // 0 lets the engine pick a free port
  std::chrono::nanoseconds timeout = std::chrono::seconds(20);
  // The engine configuration, or the text of why the given one could not become JSON.
  std::expected<json::Value, std::string> config = json::Value::object();
  std::vector<std::pair<std::string, std::string>> env;  // applied in order
  std::optional<std::filesystem::path> bin;              // none: resolved from the user's installs
};

}  // namespace quelvarine
