/*
 * Reads an HTTP request head from a socket and decides whether the connection becomes a websocket
 * or gets a plain HTTP answer. SocketReader supplies the bytes from one buffer, read_request_head
 * turns them into a RequestHead, and route_request picks the way by path, token and key header. A
 * request routed to a websocket still has to pass upgrade_refusal before upgrade_answer is sent,
 * because routing looks only for the presence of a key. Header names are stored in lower case, so
 * lookups must use lower-case names.
 */
#include "app/src/devtools/cdp_http.h"

#include "platform/src/utf8.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace app {

namespace {

constexpr std::string_view kBrowserName = "quelvarine built-in browser (WebView2)";
// Used both to match an incoming path and to build the endpoint in the "/route/" answer, so the
// address given out is one that route_request accepts.
constexpr std::string_view kBrowserPath = "/devtools/browser/";

// Changes only the bytes A to Z, whatever the locale; bytes of UTF-8 text pass through as they
// are.
std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

json::Value object_of(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Value v = json::Value::object();
  // The elements of an initializer list are const, so each value is copied into the object, not
  // moved.
  for (const auto& [k, m] : members) v.set(k, m);
  return v;
}

// Extra headers are passed on as given and must bring their own "\r\n", as the version header in
// upgrade_refusal does.
std::string error_answer(std::string_view status, std::string_view text,
                         std::string_view extra_headers = {}) {
  return http_json_answer(status, object_of({{"error", std::string(text)}}), extra_headers);
}

// Splits on runs of blanks and line ends, so "GET /json/version HTTP/1.1\r\n" gives three words.
// The views point into `line` and are good only while its text is unchanged.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    // find_first_of gives npos for a last word with nothing after it; the minimum turns that into
    // the end of the line.
    const std::size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// Whether a comma-separated header value holds the token, without regard to ASCII case.
bool has_token(std::optional<std::string_view> value, std::string_view token) {
  if (!value) return false;
  std::string_view rest = *value;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    // Only the header's side is lowered, so callers must pass `token` in lower case. "keep-alive,
    // Upgrade" matches "upgrade" on its second piece.
    if (lower_ascii(platform::trim_ascii_space(rest.substr(0, comma))) == token) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

// A key is 16 bytes in base64: 22 digits of the alphabet and the fill "==".
bool valid_websocket_key(std::string_view key) {
  // The length is checked first, so the cut to 22 digits below covers everything before the fill.
  if (key.size() != 24 || !key.ends_with("==")) return false;
  return std::ranges::all_of(key.substr(0, 22), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
  });
}

// The first "session=" piece decides: if its name is not valid the result is none, even if another
// follows. For "a=1&session=work" the first piece ends at 3, the second starts at 4, and "work" is
// what follows its 8 characters of "session=". Percent escapes are not decoded.
std::optional<std::string> session_of_query(std::string_view query) {
  for (std::size_t at = 0; at <= query.size();) {
    std::size_t amp = query.find('&', at);
    if (amp == std::string_view::npos) amp = query.size();
    const std::string_view piece = query.substr(at, amp - at);
    if (piece.starts_with("session=")) {
      if (valid_connection_name(piece.substr(8))) return std::string(piece.substr(8));
      return std::nullopt;
    }
    at = amp + 1;
  }
  return std::nullopt;
}

}  // namespace

// `head_left` is shared by the lines of one head, so the limit holds for their sum and not for
// each line. A head of exactly the limit passes; the next byte fails.
bool SocketReader::line(std::string& out, std::size_t& head_left) {
  out.clear();
  for (;;) {
    if (pos_ == len_ && !fill()) return false;
    const char c = buf_[pos_++];
    if (head_left == 0) return false;
    --head_left;
    out += c;
    if (c == '\n') return true;
  }
}

// Takes what is buffered first and refills only when that is used up, so `n` may be larger than
// the buffer. On false, part of `to` may already be written.
bool SocketReader::exact(char* to, std::size_t n) {
  while (n > 0) {
    if (pos_ == len_ && !fill()) return false;
    const std::size_t take = std::min(n, len_ - pos_);
    std::memcpy(to, buf_ + pos_, take);
    pos_ += take;
    to += take;
    n -= take;
  }
  return true;
}

// Callers refill only when pos_ has reached len_, so overwriting the buffer from its start loses
// no unread byte.
bool SocketReader::fill() {
  for (;;) {
    if (deadline_) {
      // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not a poll of zero that would
      // spin until the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline_ - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      const int ready =
          ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60'000)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return false;
      if (ready == 0) continue;
    }
    const ssize_t n = ::recv(fd_, buf_, sizeof buf_, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the stream and a negative count an error; callers see both as the same
    // false.
    if (n <= 0) return false;
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
    return true;
  }
}

// The name is compared exactly, and the view returned points into this RequestHead, which must
// outlive it.
std::optional<std::string_view> RequestHead::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

std::expected<RequestHead, HeadFault> read_request_head(SocketReader& in) {
  std::size_t head_left = kMaxRequestHead;
  std::string line;
  if (!in.line(line, head_left)) return std::unexpected(HeadFault::kGone);
  const std::vector<std::string_view> words = words_of(line);
  if (words.size() != 3 || !words[2].starts_with("HTTP/1."))
    return std::unexpected(HeadFault::kMalformed);
  // The words are views into `line`, which the loop below overwrites, so they are copied into the
  // head first.
  RequestHead head{std::string(words[0]), std::string(words[1]), std::string(words[2]), {}};
  for (;;) {
    if (!in.line(line, head_left)) return std::unexpected(HeadFault::kGone);
    if (platform::trim_ascii_space(line).empty()) return head;
    const std::size_t colon = line.find(':');
    // A line without a name, or one folded onto the line before, is not a header.
    if (colon == std::string::npos || line.front() == ' ' || line.front() == '\t')
      return std::unexpected(HeadFault::kMalformed);
    std::string name = lower_ascii(platform::trim_ascii_space(line.substr(0, colon)));
    if (name.empty()) return std::unexpected(HeadFault::kMalformed);
    std::string value = platform::trim_ascii_space(line.substr(colon + 1));
    // A repeated name is joined onto its first entry: "Connection: keep-alive" and then
    // "Connection: Upgrade" become "keep-alive, Upgrade", which has_token can still search.
    const auto same = std::ranges::find(head.headers, name, [](const auto& h) { return h.first; });
    if (same != head.headers.end())
      same->second += ", " + value;
    else
      head.headers.emplace_back(std::move(name), std::move(value));
  }
}

RequestRoute route_request(const RequestHead& head, std::string_view token,
                           const DevToolsOutbox& outbox, int fd) {
  const std::string_view target = head.target;
  const std::size_t q = target.find('?');
  // Without a "?" the position is npos, and the cut gives the whole target.
  const std::string_view path = target.substr(0, q);
  const std::string_view query = q == std::string_view::npos ? "" : target.substr(q + 1);

  // The token's path, with or without a connection name; the token is compared in constant time.
  RequestRoute route;
  bool matched = false;
  if (path.starts_with(kBrowserPath)) {
    const std::string_view rest = path.substr(kBrowserPath.size());
    const std::size_t slash = rest.find('/');
    // With no slash the whole rest is the token. For "<token>/work" the part before the slash is
    // compared and "work" becomes the connection name, if it is a valid one.
    if (tokens_equal(rest.substr(0, slash), token)) {
      if (slash == std::string_view::npos) {
        matched = true;
      } else if (valid_connection_name(rest.substr(slash + 1))) {
        matched = true;
        route.name = std::string(rest.substr(slash + 1));
      }
    }
  }
  // A matching path without a key is not an upgrade; it falls through to the plain answers and
  // ends as 404.
  if (matched && head.header("sec-websocket-key")) {
    route.websocket = true;
    return route;
  }
  if (path == "/json/version") {
    route.answer = http_json_answer(
        "200 OK", object_of({{"Browser", kBrowserName}, {"Protocol-Version", "1.3"}}));
  } else if (path.starts_with("/route/") && tokens_equal(path.substr(7), token)) {
    json::Value body = object_of({{"serve", outbox.serve.load()}});
    sockaddr_in local{};
    socklen_t size = sizeof local;
    const std::optional<std::string> session = session_of_query(query);
    // The port comes from the socket the request arrived on, so the endpoint names the port the
    // client really reached. Without a valid session in the query, or if the lookup fails, the
    // answer has only "serve".
    if (session && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0)
      body.set("endpoint", fmt::format("ws://127.0.0.1:{}{}{}/{}", ntohs(local.sin_port),
                                       kBrowserPath, token, *session));
    route.answer = http_json_answer("200 OK", body);
  } else {
    route.answer = error_answer("404 Not Found", "not here");
  }
  return route;
}

std::optional<std::string> upgrade_refusal(const RequestHead& head) {
  if (head.method != "GET" || head.version != "HTTP/1.1")
    return error_answer("400 Bad Request", "a websocket upgrade is a GET request over HTTP/1.1");
  if (!head.header("host") || !has_token(head.header("upgrade"), "websocket") ||
      !has_token(head.header("connection"), "upgrade"))
    return error_answer("400 Bad Request",
                        "a websocket upgrade needs Host, Upgrade: websocket and Connection: "
                        "Upgrade");
  if (!valid_websocket_key(head.header("sec-websocket-key").value_or("")))
    return error_answer("400 Bad Request", "the Sec-WebSocket-Key is not 16 bytes in base64");
  // An absent header compares unequal to "13" as well, so a missing version is refused like a
  // wrong one.
  if (head.header("sec-websocket-version") != "13")
    return error_answer("426 Upgrade Required", "this endpoint speaks websocket version 13",
                        "Sec-WebSocket-Version: 13\r\n");
  return std::nullopt;
}

// Call this only after upgrade_refusal gave none; the empty fallback for the key is then never
// used.
std::string upgrade_answer(const RequestHead& head) {
  return fmt::format(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: {}\r\n\r\n",
      websocket_accept_value(head.header("sec-websocket-key").value_or("")));
}

std::string bad_request_answer() { return error_answer("400 Bad Request", "not an HTTP request"); }

}  // namespace app
