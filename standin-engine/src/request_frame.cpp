/*
 * Works out, from the bytes received so far, where one HTTP request ends and whether it is
 * refused. `read_request_head` comes first, and its result tells `request_size` whether to add a
 * declared length or walk the chunks. Both give a refusal, an empty optional meaning that more
 * bytes are needed, or a value. Nothing is remembered between calls, so each starts again from the
 * beginning of `bytes`. A refusal becomes the bytes of an answer in `refusal_response`.
 */
#include "standin-engine/src/request_frame.h"

#include "standin-engine/src/json.h"
#include "standin-engine/src/options.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace standin {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The most bytes that may wait without a CRLF where a chunk size line is due.
constexpr std::size_t kChunkLineLimit = 1024;

std::string lower(std::string_view text) {
  std::string result(text);
  // `std::tolower` is undefined for negative values, hence the unsigned parameter for bytes above
  // 127.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return result;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::unexpected<Refusal> refuse(int status, std::string message) {
  return std::unexpected(Refusal{status, std::move(message)});
}

// The whole text must be digits: "12" gives 12, while "", "+5", "12a" and a number too large for
// `size_t` give none.
std::optional<std::size_t> decimal(std::string_view text) {
  std::size_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

struct Status {
  int code;
  std::string_view reason;
  std::string_view name;
};
constexpr std::array<Status, 8> kStatuses{{
    {400, "Bad Request", "BadRequest"},
    {408, "Request Timeout", "RequestTimeout"},
    {413, "Payload Too Large", "PayloadTooLarge"},
    {421, "Misdirected Request", "MisdirectedRequest"},
    {431, "Request Header Fields Too Large", "HeaderTooLarge"},
    {501, "Not Implemented", "NotImplemented"},
    {503, "Service Unavailable", "ShuttingDown"},
    {505, "HTTP Version Not Supported", "VersionNotSupported"},
}};

// The methods the routes (and the HTTP layer under them) answer; any other is refused at once
// rather than left to a parser that would wait for more.
constexpr std::array<std::string_view, 7> kMethods{"GET",   "HEAD",   "POST",   "PUT",
                                                   "PATCH", "DELETE", "OPTIONS"};

}  // namespace

std::expected<std::optional<RequestHead>, Refusal> read_request_head(std::string_view bytes,
                                                                     std::size_t body_limit) {
  // The blank line must end within the first 64 KB. Short of that many bytes its absence means
  // "wait"; from then on it means 431.
  std::size_t end = bytes.substr(0, kHeadLimit).find("\r\n\r\n");
  if (end == std::string_view::npos) {
    if (bytes.size() >= kHeadLimit) {
      return refuse(431, fmt::format("the request head is larger than {} KB", kHeadLimit / 1024));
    }
    return std::nullopt;
  }
  RequestHead head;
  head.size = end + 4;
  // Keeps the CRLF of the last header line but not the blank line's, so the header loop finds a
  // line end each time. For "GET / HTTP/1.1", "Host: localhost" and a blank line, `end` is 31, the
  // head is 35 bytes and `text` 33.
  std::string_view text = bytes.substr(0, end + 2);

  std::size_t line_end = text.find(kLineEnd);
  std::string_view request_line = text.substr(0, line_end);
  std::size_t first_space = request_line.find(' ');
  std::size_t second_space =
      first_space == std::string_view::npos ? first_space : request_line.find(' ', first_space + 1);
  // Refuses an empty method, a missing second space and an empty target. A further space ends up
  // in the version: "GET /a b HTTP/1.1" leaves "b HTTP/1.1" and is answered 505.
  if (first_space == 0 || second_space == std::string_view::npos ||
      second_space == first_space + 1) {
    return refuse(400, "the request line is malformed");
  }
  head.method = std::string(request_line.substr(0, first_space));
  std::string_view target = request_line.substr(first_space + 1, second_space - first_space - 1);
  head.path = std::string(target.substr(0, target.find('?')));
  std::string_view version = request_line.substr(second_space + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    return refuse(505, "only HTTP/1.1 and HTTP/1.0 are served");
  }
  // The comparison is case-sensitive, so "get" is refused with 501.
  if (std::find(kMethods.begin(), kMethods.end(), head.method) == kMethods.end()) {
    return refuse(501, fmt::format("the method {} is not served", head.method));
  }

  std::size_t hosts = 0;
  bool host_ok = false;
  bool authorization = false;
  bool transfer_encoding = false;
  for (std::size_t start = line_end + 2; start < text.size();) {
    std::size_t next = text.find(kLineEnd, start);
    std::string_view line = text.substr(start, next - start);
    std::size_t line_start = start;
    start = next + 2;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      continue;  // not a header; skipped as the parser after this one skips it
    }
    std::string_view raw_name = line.substr(0, colon);
    // "Host : x" is refused here rather than trimmed, and so is an indented continuation line that
    // holds a colon.
    if (raw_name.empty() || raw_name.find_first_of(" \t") != std::string_view::npos) {
      return refuse(400, "a header name is empty or holds white space");
    }
    std::string name = lower(raw_name);
    std::string_view value = trim(line.substr(colon + 1));
    if (name == "content-length") {
      // A second header is refused even when both give the same length.
      if (head.content_length) { return refuse(400, "the request has two Content-Length headers"); }
      head.content_length = decimal(value);
      if (!head.content_length) { return refuse(400, "Content-Length is not a whole number"); }
    } else if (name == "transfer-encoding") {
      // The value must be exactly "chunked" in any letter case; a list such as "gzip, chunked" is
      // refused.
      if (transfer_encoding || lower(value) != "chunked") {
        return refuse(400, "only one Transfer-Encoding, chunked, is understood");
      }
      transfer_encoding = true;
      head.chunked = true;
    } else if (name == "authorization") {
      // Two would leave which one decides to whoever reads them: neither is taken.
      if (authorization) { return refuse(400, "the request has two Authorization headers"); }
      authorization = true;
    } else if (name == "host") {
      ++hosts;
      host_ok = is_loopback_host_header(value);
    } else if (name == "expect" && lower(value) == "100-continue") {
      head.expects_continue = true;
      head.expect_offset = line_start;
      // The length counts the line's CRLF, so cutting this range out leaves the lines around it
      // intact.
      head.expect_length = line.size() + 2;
    }
  }
  // Checked after the loop because the two headers may come in either order.
  if (head.content_length && head.chunked) {
    return refuse(400, "the request has both Content-Length and chunked Transfer-Encoding");
  }
  // `host_ok` speaks for the last Host line only, which is why the count must be exactly one. A
  // request without a Host gets 421 too.
  if (hosts != 1 || !host_ok) {
    return refuse(
        421, "this engine answers only requests to a loopback host (127.0.0.0/8, ::1, localhost)");
  }
  // The declared length is enough to refuse, before the body arrives. A chunked body declares
  // none, so `request_size` applies the limit as it adds up the chunks.
  if (head.content_length && *head.content_length > body_limit) {
    return refuse(413,
                  fmt::format("the request body is larger than {} MB", body_limit / (1024 * 1024)));
  }
  return head;
}

std::expected<std::optional<std::size_t>, Refusal> request_size(const RequestHead& head,
                                                                std::string_view bytes,
                                                                std::size_t body_limit) {
  if (!head.chunked) {
    // Without a Content-Length the request ends with its head. Bytes beyond the size are left for
    // the caller.
    std::size_t size = head.size + head.content_length.value_or(0);
    return bytes.size() >= size ? std::optional(size) : std::nullopt;
  }
  // Example: after a 35-byte head, "4", "Wiki", "0" and a blank line, each ended by CRLF, move
  // `pos` from 35 to 38 (data), 44 (next size line) and 47 (trailers), and the result is 49.
  std::size_t body = 0;
  std::size_t pos = head.size;
  for (;;) {
    std::size_t line_end = bytes.find(kLineEnd, pos);
    if (line_end == std::string_view::npos) {
      if (bytes.size() - pos > kChunkLineLimit) {
        return refuse(400, "a chunk size line is too long");
      }
      return std::nullopt;
    }
    std::string_view line = bytes.substr(pos, line_end - pos);
    // Anything after ";" is a chunk extension and is ignored: "1A;x=y" reads as 26. A "0x" prefix
    // is refused, because parsing stops at the "x".
    std::string_view digits = trim(line.substr(0, line.find(';')));
    std::size_t size = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
      return refuse(400, "a chunk size is not a hexadecimal number");
    }
    pos = line_end + 2;
    if (size == 0) { break; }
    // `size` is tested alone first, so that a huge chunk size cannot wrap the sum around and pass.
    if (size > body_limit || body + size > body_limit) {
      return refuse(
          413, fmt::format("the request body is larger than {} MB", body_limit / (1024 * 1024)));
    }
    body += size;
    // Waits for the data and its CRLF together. This also keeps `pos` within `bytes`, on which the
    // unsigned `bytes.size() - pos` relies.
    if (bytes.size() < pos + size + 2) { return std::nullopt; }
    if (bytes.substr(pos + size, 2) != kLineEnd) {
      return refuse(400, "a chunk does not end with CRLF");
    }
    pos += size + 2;
  }
  // Trailer lines up to the blank line that ends the body.
  for (;;) {
    std::size_t line_end = bytes.find(kLineEnd, pos);
    if (line_end == std::string_view::npos) {
      if (bytes.size() - pos > kHeadLimit) {
        return refuse(431, "the request's trailers are too large");
      }
      return std::nullopt;
    }
    bool blank = line_end == pos;
    pos = line_end + 2;
    if (blank) { return pos; }
  }
}

bool is_loopback_host_header(std::string_view value) {
  std::string host = lower(trim(value));
  std::string_view name = host;
  if (name.starts_with('[')) {
    std::size_t close = name.find(']');
    if (close == std::string_view::npos) { return false; }
    std::string_view rest = name.substr(close + 1);
    // After the bracket only nothing or ":" and a decimal port may follow, so "[::1]x" and
    // "[::1]:" are both refused.
    if (!rest.empty() && (!rest.starts_with(':') || !decimal(rest.substr(1)))) { return false; }
    return name.substr(1, close - 1) == "::1";
  }
  if (std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
    if (!decimal(name.substr(colon + 1))) { return false; }
    name = name.substr(0, colon);
  }
  // The port is already gone, so "localhost.:80" is reduced to "localhost" as well.
  if (name.ends_with('.')) {
    name.remove_suffix(1);  // "localhost." is the same name, fully qualified
  }
  return is_loopback_host(name);
}

std::string refusal_response(const Refusal& refusal) {
  auto status = std::find_if(kStatuses.begin(), kStatuses.end(),
                             [&](const Status& s) { return s.code == refusal.status; });
  std::string_view reason = status != kStatuses.end() ? status->reason : "Error";
  Json body = Json::object();
  body["name"] = std::string(status != kStatuses.end() ? status->name : "Error");
  body["data"] = {{"message", refusal.message}};
  // The message can quote bytes of the request, such as its method. Invalid UTF-8 is replaced,
  // where the default handler would throw.
  std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  return fmt::format(
      "HTTP/1.1 {} {}\r\nContent-Type: application/json\r\nContent-Length: {}\r\nConnection: "
      "close\r\n\r\n{}",
      refusal.status, reason, text.size(), text);
}

}  // namespace standin
