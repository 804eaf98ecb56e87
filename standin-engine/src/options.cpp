/*
 * Turns the command line and environment into checked settings for the server. Parsing collects
 * the options first and judges the host afterwards, so a successful result holds a loopback host
 * without brackets, which `url_host` puts back for display. The environment is reached through a
 * lookup function passed in by the caller, so the data home can be worked out from any source of
 * variables.
 */
#include "standin-engine/src/options.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>

namespace standin {
namespace {

// The whole text must be a number: "80x" stops early, "-1" does not parse as unsigned and "70000"
// is above the limit. `port` is written only on success.
bool parse_port(std::string_view text, std::uint16_t& port) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value > 65535) { return false; }
  port = static_cast<std::uint16_t>(value);
  return true;
}

bool is_ipv4_loopback(std::string_view host) {
  int parts = 0;
  std::size_t start = 0;
  bool first_is_127 = false;
  // `<=` lets a trailing dot produce one more, empty piece, so "127.0.0.1." is refused rather than
  // read as four parts.
  while (start <= host.size()) {
    std::size_t dot = host.find('.', start);
    std::string_view piece =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (piece.empty() || piece.size() > 3) { return false; }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc{} || end != piece.data() + piece.size() || value > 255) { return false; }
    if (parts == 0) { first_is_127 = value == 127; }
    ++parts;
    if (dot == std::string_view::npos) { break; }
    start = dot + 1;
  }
  return parts == 4 && first_is_127;
}

}  // namespace

std::expected<ServeOptions, std::string> parse_serve_arguments(std::span<const std::string> args) {
  if (args.empty() || args[0] != "serve") {
    return std::unexpected(
        "usage: quelvarine serve --hostname=HOST --port=PORT [--log-level=LEVEL]");
  }
  ServeOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // The name ends at the first "=", and later ones belong to the value. Without "=", the next
    // argument is the value and `++i` keeps it from being read as an option: "--port 80" equals
    // "--port=80".
    std::string name(arg.substr(0, arg.find('=')));
    std::string value;
    if (arg.find('=') != std::string_view::npos) {
      value = std::string(arg.substr(arg.find('=') + 1));
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return std::unexpected(fmt::format("{} needs a value", name));
    }
    if (name == "--hostname") {
      options.hostname = value;
    } else if (name == "--port") {
      if (!parse_port(value, options.port)) {
        return std::unexpected(
            fmt::format("--port must be a number from 0 to 65535, not \"{}\"", value));
      }
    } else if (name == "--log-level") {
      options.log_level = value;
    } else {
      return std::unexpected(fmt::format("unknown argument {}", name));
    }
  }
  // Checked after the loop because an option given twice keeps its last value, and the default
  // host passes through the same test.
  if (!is_loopback_host(options.hostname)) {
    return std::unexpected(
        fmt::format("refusing to listen on {}: only loopback addresses (127.0.0.0/8, ::1, "
                    "localhost) are served",
                    options.hostname));
  }
  // After the check above only "[::1]" can start with a bracket; its 5 characters become the 3 of
  // "::1".
  if (options.hostname.size() > 2 && options.hostname.front() == '[') {
    options.hostname = options.hostname.substr(1, options.hostname.size() - 2);
  }
  return options;
}

bool is_loopback_host(std::string_view host) {
  return host == "localhost" || host == "::1" || host == "[::1]" || is_ipv4_loopback(host);
}

// Among the accepted hosts a colon occurs only in the IPv6 form, so "::1" becomes "[::1]" and the
// others pass unchanged.
std::string url_host(std::string_view host) {
  if (host.find(':') != std::string_view::npos) { return fmt::format("[{}]", host); }
  return std::string(host);
}

// An unset variable gives none while one set to nothing gives an empty string; callers tell the
// two apart.
EnvLookup process_env() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) { return std::nullopt; }
    return std::string(value);
  };
}

std::optional<std::filesystem::path> data_home(const EnvLookup& env) {
  const std::filesystem::path kSub = std::filesystem::path(".local") / "share";
  if (auto home = env("QUELVARINE_HOME")) {
    std::size_t start = home->find_first_not_of(" \t\r\n");
    // A value of only white space counts as not given, and the search goes on with the next
    // variable.
    if (start != std::string::npos) {
      // For " /a " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2. A
      // relative path is then resolved against the working directory.
      std::string trimmed = home->substr(start, home->find_last_not_of(" \t\r\n") - start + 1);
      return std::filesystem::absolute(trimmed) / kSub / "quelvarine";
    }
  }
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty()) {
    return std::filesystem::path(*xdg) / "quelvarine";
  }
  if (auto home = env("HOME")) { return std::filesystem::path(*home) / kSub / "quelvarine"; }
  if (auto profile = env("USERPROFILE")) {
    return std::filesystem::path(*profile) / kSub / "quelvarine";
  }
  return std::nullopt;
}

}  // namespace standin
