#pragma once
// One accepted connection of the DevTools endpoint, served on a thread of its own: the request
// head within its time limit, the HTTP answers or the websocket upgrade, then the client's frames
// until the connection ends.
#include "app/src/devtools/cdp_server.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace app {

// What the endpoint's threads share: the token, the limits, the outbox, the way to the UI thread
// and the connections being served.
struct DevToolsServer {
  DevToolsServer(std::string token, DevToolsLimits limits, DevToolsThreadStart start_thread,
                 std::shared_ptr<DevToolsOutbox> outbox, AppMessageSender sender)
      : token(std::move(token)),
        limits(limits),
        start_thread(std::move(start_thread)),
        outbox(std::move(outbox)),
        sender(std::move(sender)) {}
  std::string token;
  DevToolsLimits limits;
  DevToolsThreadStart start_thread;
  std::shared_ptr<DevToolsOutbox> outbox;
  AppMessageSender sender;
  DevToolsAdmission admission{limits};
};

// Serves the socket, accepted at `accepted`, until its connection ends, then closes it; gives
// up its `place` in the admission (the acceptor took it) before the socket is closed. Throws
// nothing.
void serve_devtools_connection(int fd, std::chrono::steady_clock::time_point accepted,
                               std::uint64_t place,
                               const std::shared_ptr<DevToolsServer>& server) noexcept;

// Sends all the bytes, or fails.
bool send_all(int fd, std::string_view bytes);

}  // namespace app
