#pragma once
// Where one request of a connection ends, and the requests refused before any route sees them.
// The connection reader frames each request whole (head and body) before a worker takes it, so
// a slow or idle client never holds a worker; the routes then read the framed bytes.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The largest head (request line and headers) and body taken.
inline constexpr std::size_t kHeadLimit = 64 * 1024;
inline constexpr std::size_t kBodyLimit = 16 * 1024 * 1024;

// A request answered with an error and the connection closed: 400 (ambiguous or malformed
// framing, two Authorization headers), 413 (body too large), 421 (a Host that is not loopback),
// 431 (head too large), 501 (a method no route answers), 505 (an HTTP version other than 1.1
// and 1.0).
struct Refusal {
  int status = 400;
  std::string message;
};

struct RequestHead {
  std::size_t size = 0;  // the bytes of the head, through its blank line
  std::string method;
  std::string path;  // the target without its query
  std::optional<std::size_t> content_length;
  bool chunked = false;
  bool expects_continue = false;
  // Where the "Expect: 100-continue" line lies in the head (offset, length), so it can be
  // dropped once the reader has answered it itself.
  std::size_t expect_offset = 0;
  std::size_t expect_length = 0;
};

// The head at the start of `bytes`: none while it is incomplete, a refusal when it is not one
// to serve.
std::expected<std::optional<RequestHead>, Refusal> read_request_head(
    std::string_view bytes, std::size_t body_limit = kBodyLimit);

// The size of the whole request (head and body) once its body is complete in `bytes`; none
// while it is not, a refusal when a chunked body is malformed or too large.
std::expected<std::optional<std::size_t>, Refusal> request_size(
    const RequestHead& head, std::string_view bytes, std::size_t body_limit = kBodyLimit);

// Whether a Host header value ("127.0.0.1:4096", "[::1]:80", "localhost") names this machine's
// loopback; a page elsewhere could otherwise reach the engine through a name rebound to it.
bool is_loopback_host_header(std::string_view value);

// The whole answer for a refusal: a JSON error and "Connection: close".
std::string refusal_response(const Refusal& refusal);

}  // namespace standin
