#pragma once
// The engine's error answer, and how one is read from a failure status and its body.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/src/value.h"
#include "quelvarine/src/client/client_error.h"

namespace quelvarine {

struct StatusError {
  std::uint16_t status = 0;
  std::string url;
  std::optional<std::string> name;  // the body's trimmed "name", when it is a non-blank string
  std::string message;              // never empty
  json::Value body;                 // the body as JSON; null when it is not JSON
  std::string text;                 // the whole body as text, invalid UTF-8 replaced, untrimmed
};

// "StatusError { status: …, url: …, name: …, message: …, body: …, text: … }", for diagnostics.
std::string debug_text(const StatusError& e);

// Always the Status variant. The message is the first non-blank string among "/data/message",
// "error", "/error/message" and "message"; else the start of a body that is not JSON; else
// "HTTP {status}".
ClientError read_error_body(std::uint16_t status, std::string url, std::string_view body);

}  // namespace quelvarine
