#pragma once
// Why the engine could not be started: one variant per cause, each with its sentence.
#include "platform/src/io_error.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace quelvarine {

struct ServerStartError {
  struct NotFound {
    std::vector<std::filesystem::path> searched;
  };
  struct Spawn {
    std::filesystem::path bin;
    platform::IoError source;
  };
  struct Exited {
    std::filesystem::path bin;
    std::string status;
    std::string output;
  };
  struct Timeout {
    std::filesystem::path bin;
    std::chrono::nanoseconds timeout;
    std::string output;
  };
  struct Address {
    std::string line;
  };
  struct Engine {
    std::string reason;
  };
  using Cause = std::variant<NotFound, Spawn, Exited, Timeout, Address, Engine>;

  Cause cause;

  template <class T>
  const T* as() const {
    return std::get_if<T>(&cause);
  }
  std::string to_string() const;
  // The underlying cause: the I/O error of a spawn failure, none for the others.
  const platform::IoError* source() const;
};

// The address of the installer script the not-found text points to. Only shown, never fetched.
inline constexpr std::string_view kInstallerAddress = "https://quelvarine.example/install";

// A duration in its short form: 20s, 500ms, 1.5s, 250µs.
std::string format_duration(std::chrono::nanoseconds d);
// The text in double quotes, quotes, backslashes and control characters escaped.
std::string quote_text(std::string_view text);

}  // namespace quelvarine
