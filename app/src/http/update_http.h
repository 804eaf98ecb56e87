#pragma once
// The one GET the updates make, for the feed and for a package, on the caller's (worker) thread.
// The body is handed on as it arrives, never held here; redirects are followed by hand, each to
// an address the update rule allows, so that no answer can lead the updates off to a plain-http
// host elsewhere.
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// An https address, or an http one of this machine ("localhost", "127.0.0.1", "[::1]"), as the
// HTTP client itself reads it; an address with a user part or one the client cannot read is
// refused.
bool is_allowed_update_url(std::string_view url);

struct UpdateGet {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::chrono::seconds connect_limit{15};
  // No byte for this long ends the transfer.
  std::chrono::seconds read_limit{60};
  // The whole exchange, redirects included; zero for none.
  std::chrono::seconds total_limit{0};
  int max_redirects = 5;
  // Called once, when the final answer's headers are in: its status and its Content-Length when
  // that is a decimal number. A text ends the transfer with that text.
  std::function<std::optional<std::string>(long status, std::optional<std::uint64_t> length)>
      on_answer;
  // Called with each piece of the final answer's body; a text ends the transfer with it.
  std::function<std::optional<std::string>(std::string_view piece)> on_body;
};

struct UpdateGetError {
  enum class Kind : std::uint8_t {
    Unreached,  // no answer came (the connection, or a redirect the rule refuses)
    Broken,     // the answer's body stopped
    Caller,     // a callback's own text
  };
  Kind kind = Kind::Unreached;
  std::string text;
};

// The final answer's status, or why there is none.
std::expected<long, UpdateGetError> update_get(const UpdateGet& request);

}  // namespace app
