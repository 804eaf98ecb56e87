#pragma once
// Starts the engine as `serve` on the loopback interface and waits for its listening line.
#include "quelvarine/src/server/engine_server.h"
#include "quelvarine/src/server/server_options.h"
#include "quelvarine/src/server/server_start_error.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quelvarine {

// A blocking call on the caller's thread; it waits at most `options.timeout` for the engine.
std::expected<EngineServer, ServerStartError> start_server(const ServerOptions& options);

// 32 bytes from the system's cryptographic random source as 64 lowercase hex digits.
std::string generate_server_token();
// The word after the first "on", when it begins with "http://" or "https://".
std::optional<std::string> parse_listening_address(std::string_view line);

}  // namespace quelvarine
