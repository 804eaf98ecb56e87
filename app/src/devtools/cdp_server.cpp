#include "app/src/devtools/cdp_server.h"

#include "json/src/reader.h"
#include "json/src/writer.h"
#include "platform/src/env.h"
#include "platform/src/utf8.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

namespace app {

namespace {

constexpr std::string_view kBrowserName = "quelvarine built-in browser (WebView2)";
constexpr std::string_view kBrowserPath = "/devtools/browser/";
constexpr std::string_view kPongMark{"\0pong:", 6};

std::mutex slot_mutex;
std::optional<DevToolsEndpoint> slot;

bool write_all_file(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The connection's reader: one buffer of 8192 bytes, so frame bytes that came with the
// handshake are read as frames.
class Reader {
 public:
  explicit Reader(int fd) : fd_(fd) {}
  // One line, its end included; false on end of stream, an error or a head past its limit.
  bool line(std::string& out, std::size_t& head_left) {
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
  bool exact(char* to, std::size_t n) {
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

 private:
  bool fill() {
    for (;;) {
      const ssize_t n = ::recv(fd_, buf_, sizeof buf_, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      pos_ = 0;
      len_ = static_cast<std::size_t>(n);
      return true;
    }
  }
  int fd_;
  char buf_[8192];
  std::size_t pos_ = 0, len_ = 0;
};

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void writer_thread(std::shared_ptr<DevToolsQueue> queue, int fd) {
  bool open = true;
  while (auto text = queue->pop()) {
    if (!open) continue;
    const bool pong = text->starts_with(kPongMark);
    const std::string frame = pong ? websocket_frame(0xA, std::string_view(*text).substr(6))
                                   : websocket_frame(0x1, *text);
    open = write_all(fd, frame);
  }
}

json::Value object_of(std::initializer_list<std::pair<std::string, json::Value>> members) {
  json::Value v = json::Value::object();
  for (const auto& [k, m] : members) v.set(k, m);
  return v;
}

void read_frames(Reader& in, std::uint64_t id, const std::optional<std::string>& name,
                 const std::shared_ptr<DevToolsQueue>& own, const AppMessageSender& sender) {
  std::string message;
  for (;;) {
    unsigned char head[2];
    if (!in.exact(reinterpret_cast<char*>(head), 2)) return;
    const bool fin = head[0] & 0x80;
    const int opcode = head[0] & 0x0F;
    const bool masked = head[1] & 0x80;
    std::uint64_t length = head[1] & 0x7F;
    if (length == 126) {
      unsigned char b[2];
      if (!in.exact(reinterpret_cast<char*>(b), 2)) return;
      length = (std::uint64_t{b[0]} << 8) | b[1];
    } else if (length == 127) {
      unsigned char b[8];
      if (!in.exact(reinterpret_cast<char*>(b), 8)) return;
      length = 0;
      for (const unsigned char c : b) length = (length << 8) | c;
    }
    // One message, all its fragments, stays within the limit.
    if (length > kMaxMessage || message.size() + length > kMaxMessage) return;
    unsigned char key[4] = {0, 0, 0, 0};
    if (masked && !in.exact(reinterpret_cast<char*>(key), 4)) return;
    std::string payload(static_cast<std::size_t>(length), '\0');
    if (!in.exact(payload.data(), payload.size())) return;
    if (masked)
      for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= static_cast<char>(key[i % 4]);
    switch (opcode) {
      case 0:
      case 1:
      case 2: {
        message += payload;
        if (!fin) break;
        std::string text = platform::utf8_lossy(std::exchange(message, std::string()));
        auto parsed = json::parse(text);
        if (!parsed) break;
        if (!sender.send(message::Cdp{id, name, std::move(*parsed)})) return;
        break;
      }
      case 8: return;
      case 9: own->push(std::string(kPongMark) + payload); break;
      default: break;
    }
  }
}

void serve_connection(int fd, std::string token, std::shared_ptr<DevToolsOutbox> outbox,
                      AppMessageSender sender) {
  const int out = ::dup(fd);
  if (out < 0) {
    ::close(fd);
    return;
  }
  auto finish = [&] {
    ::close(out);
    ::close(fd);
  };
  Reader in(fd);
  std::size_t head_left = kMaxRequestHead;
  std::string line;
  if (!in.line(line, head_left)) return finish();
  std::string target;
  {
    const std::size_t a = line.find_first_of(" \t");
    if (a != std::string::npos) {
      const std::size_t b = line.find_first_not_of(" \t", a);
      if (b != std::string::npos) {
        const std::size_t e = line.find_first_of(" \t\r\n", b);
        target = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
      }
    }
  }
  std::optional<std::string> key;
  for (;;) {
    if (!in.line(line, head_left)) return finish();
    if (platform::trim_ascii_space(line).empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (lower_ascii(platform::trim_ascii_space(line.substr(0, colon))) == "sec-websocket-key")
      key = platform::trim_ascii_space(line.substr(colon + 1));
  }
  const std::size_t q = target.find('?');
  const std::string path = target.substr(0, q);
  const std::string query = q == std::string::npos ? "" : target.substr(q + 1);
  std::optional<std::string> session;
  for (std::size_t at = 0; at <= query.size();) {
    std::size_t amp = query.find('&', at);
    if (amp == std::string::npos) amp = query.size();
    const std::string_view piece = std::string_view(query).substr(at, amp - at);
    if (piece.starts_with("session=")) {
      if (valid_connection_name(piece.substr(8))) session = std::string(piece.substr(8));
      break;
    }
    at = amp + 1;
  }

  // The token's path, with or without a connection name; the token is compared in constant time.
  bool matched = false;
  std::optional<std::string> name;
  if (path.starts_with(kBrowserPath)) {
    const std::string_view rest = std::string_view(path).substr(kBrowserPath.size());
    const std::size_t slash = rest.find('/');
    const std::string_view given = rest.substr(0, slash);
    if (tokens_equal(given, token)) {
      if (slash == std::string_view::npos) {
        matched = true;
      } else if (valid_connection_name(rest.substr(slash + 1))) {
        matched = true;
        name = std::string(rest.substr(slash + 1));
      }
    }
  }
  if (!matched || !key) {
    json::Value body;
    std::string status = "200 OK";
    if (path == "/json/version") {
      body = object_of({{"Browser", kBrowserName}, {"Protocol-Version", "1.3"}});
    } else if (path.starts_with("/route/") &&
               tokens_equal(std::string_view(path).substr(7), token)) {
      body = object_of({{"serve", outbox->serve.load()}});
      sockaddr_in local{};
      socklen_t size = sizeof local;
      if (session && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0)
        body.set("endpoint", fmt::format("ws://127.0.0.1:{}{}{}/{}", ntohs(local.sin_port),
                                         kBrowserPath, token, *session));
    } else {
      status = "404 Not Found";
      body = object_of({{"error", "not here"}});
    }
    (void)write_all(out, http_json_answer(status, body));
    return finish();
  }
  const std::string upgrade = fmt::format(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: {}\r\n\r\n",
      websocket_accept_value(*key));
  if (!write_all(out, upgrade)) return finish();

  const std::uint64_t id = ++outbox->next_connection;
  auto queue = std::make_shared<DevToolsQueue>();
  {
    std::lock_guard lock(outbox->mutex);
    outbox->connections[id] = queue;
  }
  std::thread writer(writer_thread, queue, out);
  read_frames(in, id, name, queue, sender);
  {
    std::lock_guard lock(outbox->mutex);
    outbox->connections.erase(id);
  }
  queue->close();
  (void)sender.send(message::CdpClosed{id});
  writer.join();
  finish();
}

std::string hex_token() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    // The second source: the system's own random device.
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device() & 0xFF);
  }
  std::string out;
  for (const unsigned char b : bytes) out += fmt::format("{:02x}", b);
  OPENSSL_cleanse(bytes, sizeof bytes);
  return out;
}

}  // namespace

bool DevToolsQueue::push(std::string text) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    items_.push_back(std::move(text));
  }
  ready_.notify_one();
  return true;
}

std::optional<std::string> DevToolsQueue::pop() {
  std::unique_lock lock(mutex_);
  ready_.wait(lock, [&] { return closed_ || !items_.empty(); });
  if (items_.empty()) return std::nullopt;
  std::string text = std::move(items_.front());
  items_.pop_front();
  return text;
}

void DevToolsQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

const DevToolsEndpoint* devtools_endpoint() {
  std::lock_guard lock(slot_mutex);
  return slot ? &*slot : nullptr;
}

bool valid_connection_name(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool tokens_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string websocket_accept_value(std::string_view key) {
  const std::string joined = std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
  unsigned char encoded[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(encoded, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
}

std::string http_json_answer(std::string_view status, const json::Value& body) {
  const std::string text = json::write(body);
  return fmt::format(
      "HTTP/1.1 {}\r\nContent-Type: application/json\r\nContent-Length: {}\r\nConnection: "
      "close\r\n\r\n{}",
      status, text.size(), text);
}

std::string websocket_frame(std::uint8_t opcode, std::string_view payload) {
  std::string frame;
  frame += static_cast<char>(0x80 | (opcode & 0x0F));
  const std::uint64_t n = payload.size();
  if (n < 126) {
    frame += static_cast<char>(n);
  } else if (n <= 0xFFFF) {
    frame += static_cast<char>(126);
    frame += static_cast<char>((n >> 8) & 0xFF);
    frame += static_cast<char>(n & 0xFF);
  } else {
    frame += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((n >> shift) & 0xFF);
  }
  frame.append(payload);
  return frame;
}

std::expected<DevToolsEndpoint, std::string> start_devtools_endpoint(
    const AppMessageSender& sender) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return std::unexpected(std::string(std::strerror(errno)));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 64) != 0) {
    std::string error = std::strerror(errno);
    ::close(listener);
    return std::unexpected(error);
  }
  socklen_t size = sizeof address;
  if (::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(listener);
    return std::unexpected(std::string());
  }
  DevToolsEndpoint endpoint;
  endpoint.port = ntohs(address.sin_port);
  endpoint.token = hex_token();
  endpoint.address =
      fmt::format("ws://127.0.0.1:{}{}{}", endpoint.port, kBrowserPath, endpoint.token);
  endpoint.outbox = std::make_shared<DevToolsOutbox>();
  std::thread([listener, token = endpoint.token, outbox = endpoint.outbox, sender] {
    for (;;) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
          if (errno == EMFILE || errno == ENFILE)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          continue;
        }
        return;
      }
      const int one = 1;
      (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::thread(serve_connection, fd, token, outbox, sender).detach();
    }
  }).detach();
  return endpoint;
}

std::expected<void, std::string> write_devtools_address_file(const std::string& path,
                                                             const std::string& address) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  // An existing file keeps its place but not its old access rights.
  if (::fchmod(fd, 0600) != 0 || !write_all_file(fd, address)) {
    std::string error = std::strerror(errno);
    ::close(fd);
    return std::unexpected(error);
  }
  if (::close(fd) != 0) return std::unexpected(std::string(std::strerror(errno)));
  return {};
}

const DevToolsEndpoint* start_devtools_endpoint_from_env(const AppMessageSender& sender) {
  if (!platform::get_env("KVO_DEVTOOLS_FILE")) return nullptr;
  {
    std::lock_guard lock(slot_mutex);
    if (slot) return &*slot;
  }
  auto started = start_devtools_endpoint(sender);
  if (!started) {
    if (!started.error().empty())
      std::fputs(fmt::format("DevTools endpoint: cannot listen: {}\n", started.error()).c_str(),
                 stderr);
    return nullptr;
  }
  const DevToolsEndpoint* endpoint = nullptr;
  {
    std::lock_guard lock(slot_mutex);
    if (!slot) slot = std::move(*started);
    endpoint = &*slot;
  }
  if (auto path = platform::get_env("KVO_DEVTOOLS_FILE"))
    if (auto written = write_devtools_address_file(*path, endpoint->address); !written)
      std::fputs(
          fmt::format("cannot write the DevTools address to {}: {}\n", *path, written.error())
              .c_str(),
          stderr);
  return endpoint;
}

void send_to_connection(DevToolsOutbox& outbox, std::uint64_t connection,
                        const json::Value& message) {
  std::shared_ptr<DevToolsQueue> queue;
  {
    std::lock_guard lock(outbox.mutex);
    const auto it = outbox.connections.find(connection);
    if (it == outbox.connections.end()) return;
    queue = it->second;
  }
  (void)queue->push(json::write(message));
}

}  // namespace app
