/*
 * Finds the built-in browser's loopback websocket in the configuration and carries tool calls over
 * it, one request and one answer at a time. open() connects and performs the HTTP upgrade, and has
 * to succeed before call() can get an answer. call() sends its request through send_text() and
 * then takes messages from read_message() until one carries its id. open() and read_message()
 * share buffer_, which holds bytes received but not yet used, so nothing that arrives early is
 * lost between them. Waiting is bounded by a deadline on the steady clock, which changes to the
 * system time do not move.
 */
#include "standin-engine/src/browser_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace standin {
namespace {

// send() may take only part of the bytes, so the loop continues from `at` until all are gone.
// MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
// process.
bool write_all(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<BrowserEntry> builtin_browser_entry(const Json& config) {
  if (!config.is_object() || !config.contains("mcp") || !config["mcp"].is_object()) return {};
  const Json& mcp = config["mcp"];
  if (!mcp.contains("builtin_browser") || !mcp["builtin_browser"].is_object()) return {};
  const Json& entry = mcp["builtin_browser"];
  const std::string url = entry.value("url", std::string());
  const std::string prefix = "ws://127.0.0.1:";
  if (!url.starts_with(prefix)) return {};
  const std::size_t slash = url.find('/', prefix.size());
  if (slash == std::string::npos) return {};
  BrowserEntry out;
  out.host = "127.0.0.1";
  try {
    // std::stoi throws when the text is empty, does not start with a number or does not fit an
    // int; the catch below turns that into "no entry". The range check has to come before the
    // cast, which would wrap 65537 to 1.
    const int port = std::stoi(url.substr(prefix.size(), slash - prefix.size()));
    if (port <= 0 || port > 65535) return {};
    out.port = static_cast<std::uint16_t>(port);
  } catch (...) { return {}; }
  out.path = url.substr(slash);
  if (entry.contains("headers") && entry["headers"].is_object())
    out.bearer = entry["headers"].value("Authorization", std::string());
  return out;
}

BrowserLink::~BrowserLink() {
  if (fd_ >= 0) ::close(fd_);
}

// Connects, sends the upgrade request and waits for the answer's head. On failure `error` holds a
// sentence for the reader; on success it is left untouched. Call it at most once per object, since
// it overwrites fd_ and the destructor closes just that one.
bool BrowserLink::open(const BrowserEntry& entry, const std::string& session, std::string& error) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(entry.port);
  ::inet_pton(AF_INET, entry.host.c_str(), &address.sin_addr);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = fmt::format("cannot reach the built-in browser: {}", std::strerror(errno));
    return false;
  }
  const std::string request = fmt::format(
      "GET {}/{} HTTP/1.1\r\nHost: {}:{}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: c3RhbmQtaW4gZW5naW5lIQ==\r\nSec-WebSocket-Version: 13\r\n"
      "Authorization: {}\r\n\r\n",
      entry.path, session, entry.host, entry.port, entry.bearer);
  if (!write_all(fd_, request)) {
    error = "the built-in browser closed the connection";
    return false;
  }
  // One deadline covers the whole answer, so a peer that sends a byte now and then cannot stretch
  // the wait past ten seconds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (buffer_.find("\r\n\r\n") == std::string::npos) {
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          until - std::chrono::steady_clock::now())
                                          .count());
    pollfd p{fd_, POLLIN, 0};
    char chunk[4096];
    if (left <= 0 || ::poll(&p, 1, left) <= 0) {
      error = "the built-in browser did not answer";
      return false;
    }
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      error = "the built-in browser closed the connection";
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
  const std::size_t end = buffer_.find("\r\n\r\n");
  if (!buffer_.starts_with("HTTP/1.1 101")) {
    error = "the built-in browser refused the connection";
    return false;
  }
  // Removes the head and its blank line only. The browser may have sent its first frame in the
  // same packet, and those bytes stay for read_message().
  buffer_.erase(0, end + 4);
  return true;
}

// Sends the text as one unfragmented frame: 0x81 is the final-fragment bit plus the text opcode.
// The length takes one of three forms, and the 0x80 bit beside it says that the payload is masked,
// as the protocol demands of a client. A text of 300 bytes gives 0x81, 0xFE, 0x01, 0x2C, then the
// key and the masked bytes.
bool BrowserLink::send_text(const std::string& text) {
  static thread_local std::mt19937 random{std::random_device{}()};
  std::string frame;
  frame += static_cast<char>(0x81);
  const std::uint64_t n = text.size();
  if (n < 126) {
    frame += static_cast<char>(0x80 | n);
  } else if (n <= 0xFFFF) {
    frame += static_cast<char>(0x80 | 126);
    frame += static_cast<char>((n >> 8) & 0xFF);
    frame += static_cast<char>(n & 0xFF);
  } else {
    frame += static_cast<char>(0x80 | 127);
    // The long form is eight bytes, the highest first, hence the shift from 56 down to 0.
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((n >> shift) & 0xFF);
  }
  char key[4];
  for (char& k : key) k = static_cast<char>(random() & 0xFF);
  frame.append(key, 4);
  for (std::size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ key[i % 4]);
  return write_all(fd_, frame);
}

// Returns the next text message, or nothing on a timeout, a lost connection or a close frame. The
// caller's deadline holds for the whole call, however many frames are skipped on the way.
std::optional<std::string> BrowserLink::read_message(std::chrono::steady_clock::time_point until) {
  // Makes sure buffer_ holds at least `size` bytes, counted from the start of the current frame.
  // It may read more than that; the surplus belongs to later frames.
  auto need = [&](std::size_t size) {
    while (buffer_.size() < size) {
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            until - std::chrono::steady_clock::now())
                                            .count());
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, left) <= 0) return false;
      char chunk[65536];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  };
  for (;;) {
    if (!need(2)) return std::nullopt;
    const auto b0 = static_cast<unsigned char>(buffer_[0]);
    const auto b1 = static_cast<unsigned char>(buffer_[1]);
    std::size_t header = 2;
    // Values up to 125 are the length itself; 126 and 127 announce that it follows in two or eight
    // bytes, which moves the payload's start to offset 4 or 10.
    std::uint64_t length = b1 & 0x7F;
    if (length == 126) {
      if (!need(4)) return std::nullopt;
      length = (std::uint64_t{static_cast<unsigned char>(buffer_[2])} << 8) |
               static_cast<unsigned char>(buffer_[3]);
      header = 4;
    } else if (length == 127) {
      if (!need(10)) return std::nullopt;
      length = 0;
      for (int i = 2; i < 10; ++i) length = (length << 8) | static_cast<unsigned char>(buffer_[i]);
      header = 10;
    }
    if (!need(header + length)) return std::nullopt;
    std::string payload = buffer_.substr(header, length);
    // The whole frame leaves the buffer before its opcode is looked at, so a skipped frame also
    // leaves buffer_ at the start of the next one.
    buffer_.erase(0, header + length);
    // Opcode 1 is text and 8 is close; frames of other kinds are dropped and the loop reads on.
    if ((b0 & 0x0F) == 1) return payload;
    if ((b0 & 0x0F) == 8) return std::nullopt;
  }
}

BrowserAnswer BrowserLink::call(const std::string& tool, const Json& arguments,
                                std::chrono::seconds limit) {
  // Ids rise by one per call, so an answer that arrives after its own call gave up cannot be taken
  // for a later call's.
  const std::int64_t id = ++next_id_;
  Json request = {
      {"id", id}, {"method", "orvo.tool"}, {"params", {{"name", tool}, {"arguments", arguments}}}};
  if (fd_ < 0 || !send_text(request.dump()))
    return {false, "the built-in browser is not reachable", {}};
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto text = read_message(until);
    if (!text) return {false, "the built-in browser did not answer", {}};
    Json message = Json::parse(*text, nullptr, false);
    // Text that is not valid JSON parses to a discarded value, which is no object, and is skipped
    // here together with events and answers to other ids.
    if (!message.is_object() || !message.contains("id") || message["id"] != id) continue;
    if (message.contains("error"))
      return {false, message["error"].value("message", std::string("the browser tool failed")), {}};
    const Json& result = message.value("result", Json::object());
    // A picture answer carries its caption as the text; any other answer leaves `picture` unset,
    // which is how the caller tells them apart.
    if (result.contains("picture"))
      return {true, result.value("caption", std::string()), result.value("picture", std::string())};
    return {true, result.value("text", std::string()), {}};
  }
}

}  // namespace standin
