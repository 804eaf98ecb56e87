#pragma once
// A DevTools client of the tests' own: HTTP requests and a websocket over a plain loopback
// socket, masked frames out, frames in, with time limits so a silent endpoint fails a test.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace apptest {

class DevToolsClient {
 public:
  explicit DevToolsClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~DevToolsClient() { close(); }
  DevToolsClient(const DevToolsClient&) = delete;
  DevToolsClient& operator=(const DevToolsClient&) = delete;

  bool connected() const { return connected_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool send_raw(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Everything until the peer closes (or the limit passes).
  std::string read_all(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::string out;
    while (fill(limit)) out += std::exchange(buffer_, {});
    return out + std::exchange(buffer_, {});
  }
  // One HTTP exchange on a fresh connection: the whole answer.
  static std::string http(std::uint16_t port, const std::string& method, const std::string& target,
                          const std::string& extra_headers = "") {
    DevToolsClient c(port);
    c.send_raw(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra_headers + "\r\n");
    return c.read_all();
  }
  // The upgrade; gives the head of the answer.
  std::string upgrade(const std::string& path,
                      const std::string& key = "dGhlIHNhbXBsZSBub25jZQ==") {
    send_raw("GET " + path +
             " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
             "Connection: Upgrade\r\nSec-WebSocket-Key: " +
             key + "\r\nSec-WebSocket-Version: 13\r\n\r\n");
    return read_head();
  }
  // The head of an HTTP answer, what follows it left to be read as frames.
  std::string read_head() {
    while (buffer_.find("\r\n\r\n") == std::string::npos)
      if (!fill(std::chrono::seconds(5))) return std::exchange(buffer_, {});
    const std::size_t end = buffer_.find("\r\n\r\n") + 4;
    std::string head = buffer_.substr(0, end);
    buffer_.erase(0, end);
    return head;
  }
  // Whether the peer closes the connection within the limit; what it sent before stays to be
  // read as frames.
  bool wait_closed(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[65536];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return true;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // The code of the close frame the peer sends, skipping other frames; 0 for a close without a
  // code, none when no close frame comes.
  std::optional<int> read_close(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    while (auto f = read_frame(limit)) {
      if (f->opcode != 8) continue;
      if (f->payload.size() < 2) return 0;
      return (static_cast<unsigned char>(f->payload[0]) << 8) |
             static_cast<unsigned char>(f->payload[1]);
    }
    return std::nullopt;
  }
  static std::string frame(std::uint8_t first, const std::string& payload, bool mask = true) {
    std::string f;
    f += static_cast<char>(first);
    const std::uint64_t n = payload.size();
    const char bit = mask ? static_cast<char>(0x80) : 0;
    if (n < 126) {
      f += static_cast<char>(bit | static_cast<char>(n));
    } else if (n <= 0xFFFF) {
      f += static_cast<char>(bit | 126);
      f += static_cast<char>(n >> 8);
      f += static_cast<char>(n & 0xFF);
    } else {
      f += static_cast<char>(bit | 127);
      for (int s = 56; s >= 0; s -= 8) f += static_cast<char>((n >> s) & 0xFF);
    }
    const char key[4] = {0x11, 0x22, 0x33, 0x44};
    if (mask) f.append(key, 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
      f += mask ? static_cast<char>(payload[i] ^ key[i % 4]) : payload[i];
    return f;
  }
  bool send_text(const std::string& text) { return send_raw(frame(0x81, text)); }
  struct Frame {
    int opcode = -1;
    std::string payload;
  };
  std::optional<Frame> read_frame(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto need = [&](std::size_t n) {
      while (buffer_.size() < n)
        if (!fill(limit)) return false;
      return true;
    };
    if (!need(2)) return std::nullopt;
    std::uint64_t n = static_cast<unsigned char>(buffer_[1]) & 0x7F;
    std::size_t head = 2;
    if (n == 126) {
      if (!need(4)) return std::nullopt;
      n = (std::uint64_t{static_cast<unsigned char>(buffer_[2])} << 8) |
          static_cast<unsigned char>(buffer_[3]);
      head = 4;
    } else if (n == 127) {
      if (!need(10)) return std::nullopt;
      n = 0;
      for (int i = 2; i < 10; ++i) n = (n << 8) | static_cast<unsigned char>(buffer_[i]);
      head = 10;
    }
    if (!need(head + n)) return std::nullopt;
    Frame f{static_cast<unsigned char>(buffer_[0]) & 0x0F, buffer_.substr(head, n)};
    buffer_.erase(0, head + n);
    return f;
  }

 private:
  bool fill(std::chrono::milliseconds limit) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  int fd_ = -1;
  bool connected_ = false;
  std::string buffer_;
};

}  // namespace apptest
