#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace standin {

// What `serve` was asked for on its command line.
struct ServeOptions {
  std::string hostname = "127.0.0.1";
  std::uint16_t port = 0;
  std::string log_level = "INFO";
};

// Reads "serve --hostname=H --port=P [--log-level=L]" (the value may also follow as the next
// argument). The error is the sentence printed before the stand-in exits.
std::expected<ServeOptions, std::string> parse_serve_arguments(std::span<const std::string> args);

// Only loopback hosts are served: 127.0.0.0/8 written as four decimal numbers, "::1" (with or
// without brackets) and "localhost".
bool is_loopback_host(std::string_view host);

// The host as it goes into a URL: IPv6 addresses in brackets.
std::string url_host(std::string_view host);

using EnvLookup = std::function<std::optional<std::string>(const char*)>;
EnvLookup process_env();

// The engine's data home: <QUELVARINE_HOME>/.local/share/quelvarine when an engine home is
// given, else $XDG_DATA_HOME/quelvarine when set and not empty, else
// <HOME or USERPROFILE>/.local/share/quelvarine; none without any of them.
std::optional<std::filesystem::path> data_home(const EnvLookup& env);

}  // namespace standin
