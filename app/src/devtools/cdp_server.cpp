#include "app/src/devtools/cdp_server.h"

#include "app/src/devtools/cdp_connection.h"
#include "json/src/writer.h"
#include "platform/src/env.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace app {

namespace {

constexpr std::string_view kBrowserPath = "/devtools/browser/";
constexpr std::string_view kNoThread = "failed to spawn thread";
// What a queued text costs beyond its bytes, so that a flood of tiny answers counts too.
constexpr std::size_t kQueuedTextCost = 64;

std::size_t queued_cost(const std::string& text) { return text.size() + kQueuedTextCost; }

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

std::optional<std::string> hex_token() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    // The second source: the system's own random device.
    try {
      std::random_device device;
      for (unsigned char& b : bytes) b = static_cast<unsigned char>(device() & 0xFF);
    } catch (const std::exception&) { return std::nullopt; }
  }
  std::string out;
  for (const unsigned char b : bytes) out += fmt::format("{:02x}", b);
  OPENSSL_cleanse(bytes, sizeof bytes);
  return out;
}

// A connection past the cap hears why, without the acceptor waiting on it.
void refuse(int fd) {
  const std::string answer = http_json_answer("503 Service Unavailable", [] {
    json::Value v = json::Value::object();
    v.set("error", "too many connections");
    return v;
  }());
  (void)::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // What the client sent already is read away, so that closing does not reset the answer.
  ::shutdown(fd, SHUT_WR);
  char sink[4096];
  for (int i = 0; i < 16 && ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {}
}

// Hands a socket that has begun to speak to a connection thread of its own; one that has no
// place, or cannot have a thread, is refused and closed.
void serve_on_thread(int fd, std::chrono::steady_clock::time_point accepted,
                     const std::shared_ptr<DevToolsServer>& server) noexcept {
  const int one = 1;
  (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  bool started = false;
  std::optional<std::uint64_t> place;
  try {
    place = server->admission.admit(fd);
    if (place)
      started = server->start_thread([fd, accepted, place = *place, server] {
        serve_devtools_connection(fd, accepted, place, server);
      });
    if (!started) refuse(fd);
  } catch (const std::exception&) {
    // No memory to serve or refuse it with: it is closed.
  }
  // Its place is given up before its socket is closed, however it failed: a newcomer would
  // otherwise shut down whatever socket comes to have the number.
  if (place && !started) server->admission.leave(*place, false);
  if (!started) ::close(fd);
}

enum class Spoke { Not, Yes, Gone };

// Whether a connection the system woke for has sent a byte, or went away without one.
Spoke spoke_on(int fd) {
  char first = 0;
  const ssize_t n = ::recv(fd, &first, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return Spoke::Yes;
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? Spoke::Not
                                                                              : Spoke::Gone;
}

// A connection accepted that has sent nothing yet: the acceptor holds it without a thread.
struct SilentConnection {
  int fd = -1;
  std::chrono::steady_clock::time_point accepted;
};

// Accepts one connection at a time and holds those that have sent nothing, each until its first
// byte (then it has a thread of its own), its time is up, or a newcomer needs its place.
class Acceptor {
 public:
  Acceptor(int listener, std::shared_ptr<DevToolsServer> server)
      : listener_(listener),
        server_(std::move(server)),
        silent_time_(std::min(server_->limits.silent_time, server_->limits.head_time)) {}

  void run() noexcept {
    std::vector<pollfd> polled;
    for (;;) {
      polled.assign(1, pollfd{listener_, POLLIN, 0});
      for (const SilentConnection& c : silent_) polled.push_back({c.fd, POLLIN, 0});
      const int ready = ::poll(polled.data(), polled.size(), wait_ms());
      if (ready < 0) {
        if (errno != EINTR && errno != ENOMEM) return;
        if (errno == ENOMEM) ::usleep(50'000);
        continue;
      }
      const auto now = std::chrono::steady_clock::now();
      hand_on_or_close(polled, now);
      if ((polled[0].revents & POLLIN) && !accept_one(now)) return;
    }
  }

 private:
  // Until the oldest silent connection's time is up; for ever when there is none.
  int wait_ms() const {
    if (silent_.empty()) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        silent_.front().accepted + silent_time_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count() + 1, 0, 60'000));
  }

  // A connection that spoke goes to its thread; one that went away without a word, or whose
  // time is up, is closed, taking no place from the others.
  void hand_on_or_close(const std::vector<pollfd>& polled,
                        std::chrono::steady_clock::time_point now) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < silent_.size(); ++i) {
      const SilentConnection c = silent_[i];
      const Spoke spoke =
          polled.size() > i + 1 && polled[i + 1].revents != 0 ? spoke_on(c.fd) : Spoke::Not;
      if (spoke == Spoke::Yes)
        serve_on_thread(c.fd, c.accepted, server_);
      else if (spoke == Spoke::Gone || now >= c.accepted + silent_time_)
        ::close(c.fd);
      else
        silent_[kept++] = c;
    }
    silent_.resize(kept);
  }

  // False when the listener has failed for good.
  bool accept_one(std::chrono::steady_clock::time_point now) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of handles or memory: what is open must end before a new one can come.
        ::usleep(50'000);
        return true;
      }
      return errno == EINTR || errno == ECONNABORTED || errno == EPROTO || errno == EPERM ||
             errno == EAGAIN || errno == EWOULDBLOCK;
    }
    if (silent_.size() >= std::max<std::size_t>(server_->limits.silent, 1)) {
      ::close(silent_.front().fd);
      silent_.erase(silent_.begin());
    }
    silent_.push_back({fd, now});
    return true;
  }

  const int listener_;
  const std::shared_ptr<DevToolsServer> server_;
  const std::chrono::milliseconds silent_time_;
  std::vector<SilentConnection> silent_;  // the oldest first
};

}  // namespace

DevToolsAdmission::DevToolsAdmission(const DevToolsLimits& limits)
    : share_(std::max<std::size_t>(std::min(limits.before_upgrade, limits.connections), 1)),
      connections_(std::max<std::size_t>(limits.connections, 1)) {}

std::optional<std::uint64_t> DevToolsAdmission::admit(int fd) {
  std::lock_guard lock(mutex_);
  if (before_upgrade_.size() >= share_ || before_upgrade_.size() + upgraded_ >= connections_) {
    if (before_upgrade_.empty()) return std::nullopt;
    // Its thread finds its socket shut and ends; the socket stays open until the thread has
    // given up its place, so the number shut down here is still the connection's.
    const auto oldest = before_upgrade_.begin();
    ::shutdown(oldest->second, SHUT_RDWR);
    before_upgrade_.erase(oldest);
  }
  const std::uint64_t place = ++next_place_;
  before_upgrade_.emplace(place, fd);
  return place;
}

bool DevToolsAdmission::upgrade(std::uint64_t place) {
  std::lock_guard lock(mutex_);
  if (before_upgrade_.erase(place) == 0) return false;
  ++upgraded_;
  return true;
}

void DevToolsAdmission::leave(std::uint64_t place, bool upgraded) {
  std::lock_guard lock(mutex_);
  if (upgraded)
    --upgraded_;
  else
    before_upgrade_.erase(place);
}

bool DevToolsBudget::take(std::size_t n) {
  std::size_t now = held_.load();
  do {
    if (n > limit_ || now > limit_ - n) return false;
  } while (!held_.compare_exchange_weak(now, now + n));
  return true;
}

void DevToolsBudget::give_back(std::size_t n) { held_.fetch_sub(n); }

DevToolsQueue::DevToolsQueue(std::size_t limit, std::shared_ptr<DevToolsBudget> budget)
    : items_(limit, queued_cost), budget_(std::move(budget)) {}

DevToolsQueue::~DevToolsQueue() {
  if (budget_) budget_->give_back(items_.held());
}

bool DevToolsQueue::push(std::string text) {
  const std::size_t cost = queued_cost(text);
  const base::QueueSend sent =
      items_.send_if(std::move(text), [&](std::size_t) { return !budget_ || budget_->take(cost); });
  if (sent == base::QueueSend::Full) {
    // The client reads too little of what it is sent: it is cut off.
    const std::size_t dropped = items_.abandon();
    if (budget_) budget_->give_back(dropped);
    std::lock_guard lock(mutex_);
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
  }
  return sent == base::QueueSend::Queued;
}

std::optional<std::string> DevToolsQueue::pop() {
  std::optional<std::string> text = items_.receive();
  if (text && budget_) budget_->give_back(queued_cost(*text));
  return text;
}

void DevToolsQueue::close() { items_.close(); }

void DevToolsQueue::set_socket(int fd) {
  std::lock_guard lock(mutex_);
  socket_ = fd;
}

void DevToolsQueue::writer_done() {
  {
    std::lock_guard lock(mutex_);
    writer_done_ = true;
  }
  writer_ended_.notify_all();
}

bool DevToolsQueue::wait_writer(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return writer_ended_.wait_for(lock, limit, [&] { return writer_done_; });
}

bool start_detached_thread(std::function<void()> body) noexcept {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::exception&) { return false; }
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

std::string http_json_answer(std::string_view status, const json::Value& body,
                             std::string_view extra_headers) {
  const std::string text = json::write(body);
  return fmt::format(
      "HTTP/1.1 {}\r\nContent-Type: application/json\r\nContent-Length: {}\r\n{}Connection: "
      "close\r\n\r\n{}",
      status, text.size(), extra_headers, text);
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
    const AppMessageSender& sender, const DevToolsLimits& limits,
    DevToolsThreadStart start_thread) {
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
  std::optional<std::string> token;
  if (::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      !(token = hex_token())) {
    ::close(listener);
    return std::unexpected(std::string());
  }
  DevToolsEndpoint endpoint;
  endpoint.port = ntohs(address.sin_port);
  endpoint.token = *token;
  endpoint.address =
      fmt::format("ws://127.0.0.1:{}{}{}", endpoint.port, kBrowserPath, endpoint.token);
  endpoint.outbox = std::make_shared<DevToolsOutbox>();
  endpoint.outbox->budget = std::make_shared<DevToolsBudget>(limits.held);
  auto server = std::make_shared<DevToolsServer>(endpoint.token, limits, start_thread,
                                                 endpoint.outbox, sender);
  // The acceptor waits in `poll`, never in `accept`: a connection gone before its accept would
  // hold it there.
  (void)::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
  if (!start_thread([listener, server] { Acceptor(listener, server).run(); })) {
    ::close(listener);
    return std::unexpected(std::string(kNoThread));
  }
  return endpoint;
}

std::expected<void, std::string> write_devtools_address_file(const std::string& path,
                                                             const std::string& address) {
  const auto failed = [] { return std::unexpected(std::string(std::strerror(errno))); };
  if (path.empty()) {
    errno = ENOENT;
    return failed();
  }
  // Nothing at the path is opened: a pipe there would hold the start until someone reads it
  // (and hand them the token), a link would lead elsewhere.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return std::unexpected(std::string("not a regular file"));
  } else if (errno != ENOENT) {
    return failed();
  }
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failed();
  const bool written = write_all_file(fd, address);
  const int error = errno;
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int cause = written ? errno : error;
    ::unlink(temporary.c_str());
    errno = cause;
    return failed();
  }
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
    if (started.error() == kNoThread)
      std::fputs(fmt::format("DevTools endpoint: {}\n", started.error()).c_str(), stderr);
    else if (!started.error().empty())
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
