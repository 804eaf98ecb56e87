#pragma once
// The DevTools endpoint: a small HTTP/1.1 server on loopback with a version answer, a route
// answer and a websocket upgrade on the token's path. Each client message goes to the UI thread
// as one `Cdp`; answers and events go back through the outbox, whose per-connection queue a
// writer thread drains, so the UI thread never waits on a client.
//
// Any local process can reach the port, so nothing a client sends or fails to read may stop the
// application: the connections, their time before the upgrade, the bytes they hold and the
// requests they have waiting on the UI thread are all bounded (`DevToolsLimits`). Nor may a
// crowd of connections without the token keep the token's holder out: those before their
// upgrade have a share of the connections and give way to newcomers, the longest waiting first.
#include "app/src/messages/app_message.h"
#include "base/src/blocking_queue.h"
#include "json/src/value.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::size_t kMaxRequestHead = 16 * 1024;
inline constexpr std::uint64_t kMaxMessage = std::uint64_t{1} << 28;

struct DevToolsLimits {
  // From the connection's accept to the end of its request head.
  std::chrono::milliseconds head_time{10'000};
  // Connections served at once, before and after their upgrade; when those past their upgrade
  // take them all, a new one is answered "503 Service Unavailable" and closed.
  std::size_t connections = 64;
  // Of those, the connections before their upgrade (reading their head, or answered over HTTP
  // and ending); past it the one that has been at it longest ends for the newcomer, so a client
  // that sends its head at once always comes through and the rest stay for upgraded ones.
  std::size_t before_upgrade = 16;
  // Connections that have sent nothing yet, held by the acceptor without a thread; past it the
  // one that has waited longest is closed for the newcomer.
  std::size_t silent = 8;
  // From the accept to a connection's first byte; one that sends nothing is closed sooner than
  // a head that comes slowly.
  std::chrono::milliseconds silent_time{2'000};
  // One message, all its fragments together.
  std::size_t message = kMaxMessage;
  // What all connections hold together: messages being read and waiting for the UI thread, and
  // texts queued to be sent.
  std::size_t held = std::size_t{512} << 20;
  // The texts queued for one connection that its client has not read yet.
  std::size_t queued = std::size_t{64} << 20;
  // Messages of one connection posted to the UI thread and not yet handled; the connection
  // reads no further until the UI thread takes one.
  std::size_t waiting = 64;
  // How long a connection that ends may take to write what is queued for it.
  std::chrono::milliseconds drain_time{5'000};
};

// Bytes held by all connections together, taken before they are held.
class DevToolsBudget {
 public:
  explicit DevToolsBudget(std::size_t limit = DevToolsLimits{}.held) : limit_(limit) {}
  // False, taking nothing, when `n` more would pass the limit.
  bool take(std::size_t n);
  void give_back(std::size_t n);
  std::size_t held() const { return held_.load(); }

 private:
  std::atomic<std::size_t> held_{0};
  const std::size_t limit_;
};

// One connection's outgoing queue: many senders, the writer thread receives. A text that
// begins with NUL "pong:" is a pong with the rest as its payload, one that begins with NUL
// "close:" a close frame; every other text is one JSON message. Past its limit, or past the
// budget, the queue drops what it holds, closes, and shuts the connection's socket down, so a
// client that never reads is cut off rather than held in memory.
class DevToolsQueue {
 public:
  explicit DevToolsQueue(std::size_t limit = DevToolsLimits{}.queued,
                         std::shared_ptr<DevToolsBudget> budget = nullptr);
  ~DevToolsQueue();
  DevToolsQueue(const DevToolsQueue&) = delete;
  DevToolsQueue& operator=(const DevToolsQueue&) = delete;

  bool push(std::string text);
  // Waits for the next text; none once the queue is closed and empty.
  std::optional<std::string> pop();
  void close();
  // The socket shut down when the queue overflows; -1 forgets it (before it is closed).
  void set_socket(int fd);
  // The writer's end, and waiting for it.
  void writer_done();
  bool wait_writer(std::chrono::milliseconds limit);

 private:
  base::BlockingQueue<std::string> items_;
  std::shared_ptr<DevToolsBudget> budget_;
  std::mutex mutex_;  // the socket and the writer's end
  std::condition_variable writer_ended_;
  int socket_ = -1;
  bool writer_done_ = false;
};

// The connections being served, counted against their limits. A connection before its upgrade
// holds a place in that share by its socket: a newcomer past the share shuts the oldest one's
// socket down, which ends it.
class DevToolsAdmission {
 public:
  explicit DevToolsAdmission(const DevToolsLimits& limits);
  DevToolsAdmission(const DevToolsAdmission&) = delete;
  DevToolsAdmission& operator=(const DevToolsAdmission&) = delete;

  // A place for a connection that has begun its head on socket `fd`, having ended the oldest
  // connection before its upgrade when their share (or every connection) is taken; none when
  // connections past their upgrade take every one.
  std::optional<std::uint64_t> admit(int fd);
  // The connection passes its upgrade and leaves the share of those before it; false when it was
  // ended to make room meanwhile.
  bool upgrade(std::uint64_t place);
  // The connection ends: no one shuts its socket down once this returns.
  void leave(std::uint64_t place, bool upgraded);

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, int> before_upgrade_;  // place to socket, the oldest first
  std::size_t upgraded_ = 0;
  std::uint64_t next_place_ = 0;
  const std::size_t share_;
  const std::size_t connections_;
};

struct DevToolsOutbox {
  std::mutex mutex;
  std::map<std::uint64_t, std::shared_ptr<DevToolsQueue>> connections;
  std::atomic<std::uint64_t> next_connection{0};
  std::atomic<bool> serve{false};
  std::shared_ptr<DevToolsBudget> budget = std::make_shared<DevToolsBudget>();
};

struct DevToolsEndpoint {
  std::string address;
  std::string token;
  std::uint16_t port = 0;
  std::shared_ptr<DevToolsOutbox> outbox;
};

// Starts a detached thread with the body; false when the system gives none.
using DevToolsThreadStart = std::function<bool(std::function<void()>)>;
bool start_detached_thread(std::function<void()> body) noexcept;

// The process's endpoint, once it listens; none before (every send is then dropped).
const DevToolsEndpoint* devtools_endpoint();
// Queues one message for a connection; an unknown or closed connection drops it.
void send_to_connection(DevToolsOutbox& outbox, std::uint64_t connection,
                        const json::Value& message);

// Starts the endpoint when `KVO_DEVTOOLS_FILE` is set (any value) and writes its address to
// that file; says on standard error what failed. Gives the endpoint, or none.
const DevToolsEndpoint* start_devtools_endpoint_from_env(const AppMessageSender& sender);
// Listens on 127.0.0.1 on a port the system picks, with a fresh token; the accept thread lives
// as long as the process.
std::expected<DevToolsEndpoint, std::string> start_devtools_endpoint(
    const AppMessageSender& sender, const DevToolsLimits& limits = {},
    DevToolsThreadStart start_thread = start_detached_thread);
// Writes the address as the file's whole content, readable by its owner only: a private file
// beside it renamed over it. What stands at the path must be a regular file or nothing: a
// link, a pipe or a device there is refused, never opened.
std::expected<void, std::string> write_devtools_address_file(const std::string& path,
                                                             const std::string& address);

// The pieces of the protocol, as the connection threads use them.
std::string websocket_accept_value(std::string_view key);
std::string http_json_answer(std::string_view status, const json::Value& body,
                             std::string_view extra_headers = {});
// A server frame: FIN set, unmasked, the opcode and the payload.
std::string websocket_frame(std::uint8_t opcode, std::string_view payload);
// Whether a connection name (or session value) is 1 to 128 of A-Z a-z 0-9 - _.
bool valid_connection_name(std::string_view name);
bool tokens_equal(std::string_view a, std::string_view b);

}  // namespace app
