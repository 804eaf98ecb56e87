#pragma once
// One GET of a page or document on the web, on the caller's (worker) thread: a time limit for the
// whole exchange, redirects followed to http and https only, and a cap on the body, so that no
// server can hold the worker or fill its memory.
#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct WebGet {
  std::string_view url;
  std::vector<std::string> headers;  // "Name: value"
  std::chrono::milliseconds limit = std::chrono::seconds(10);
  long max_redirects = 5;
  std::size_t max_bytes = std::size_t{1} << 20;
};

struct WebAnswer {
  long status = 0;
  std::string body;        // at most `max_bytes`
  bool too_large = false;  // more than `max_bytes` arrived; the rest was not read
  // Of the last answer (after redirects): its address, the reason phrase of its status line and
  // its Content-Type value (none without the header).
  std::string url;
  std::string reason;
  std::optional<std::string> content_type;
};

// Why a GET gave no answer: before any status came (`reached` false) or while the body came.
struct WebGetError {
  bool reached = false;
  std::string text;
};

std::expected<WebAnswer, WebGetError> web_get(const WebGet& request);

}  // namespace app
