#pragma once
// The DevTools endpoint: a small HTTP/1.1 server on loopback with a version answer, a route
// answer and a websocket upgrade on the token's path. Each client message goes to the UI thread
// as one `Cdp`; answers and events go back through the outbox, whose per-connection queue a
// writer thread drains, so the UI thread never waits on a client.
#include "app/src/core/app_message.h"
#include "json/src/value.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// One connection's outgoing queue: many senders, the writer thread receives. A text that
// begins with NUL "pong:" is a pong with the rest as its payload; every other text is one JSON
// message.
class DevToolsQueue {
 public:
  bool push(std::string text);
  // Waits for the next text; none once the queue is closed and empty.
  std::optional<std::string> pop();
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> items_;
  bool closed_ = false;
};

struct DevToolsOutbox {
  std::mutex mutex;
  std::map<std::uint64_t, std::shared_ptr<DevToolsQueue>> connections;
  std::atomic<std::uint64_t> next_connection{0};
  std::atomic<bool> serve{false};
};

struct DevToolsEndpoint {
  std::string address;
  std::string token;
  std::uint16_t port = 0;
  std::shared_ptr<DevToolsOutbox> outbox;
};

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
    const AppMessageSender& sender);
// Writes the address as the file's whole content, readable by its owner only, never through
// a link at that path.
std::expected<void, std::string> write_devtools_address_file(const std::string& path,
                                                             const std::string& address);

// The pieces of the protocol, as the connection thread uses them.
std::string websocket_accept_value(std::string_view key);
std::string http_json_answer(std::string_view status, const json::Value& body);
// A server frame: FIN set, unmasked, the opcode and the payload.
std::string websocket_frame(std::uint8_t opcode, std::string_view payload);
// Whether a connection name (or session value) is 1 to 128 of A-Z a-z 0-9 - _.
bool valid_connection_name(std::string_view name);
bool tokens_equal(std::string_view a, std::string_view b);

// The limits past which a connection closes.
inline constexpr std::size_t kMaxRequestHead = 16 * 1024;
inline constexpr std::uint64_t kMaxMessage = std::uint64_t{1} << 28;

}  // namespace app
