#pragma once
// The HTTP side of a DevTools connection: reading the request head within its limits, the
// discovery answers, and whether a request may become a websocket.
#include "app/src/devtools/cdp_server.h"

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The reading side of one connection: one buffer of 8192 bytes, so frame bytes that came with the
// handshake are read as frames; until the request head has been read, every read waits only
// until the head's deadline.
class SocketReader {
 public:
  explicit SocketReader(int fd) : fd_(fd) {}
  void set_deadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
    deadline_ = deadline;
  }
  // One line, its end included; false on end of stream, an error, the deadline, or a head past
  // what is left of its limit.
  bool line(std::string& out, std::size_t& head_left);
  // Exactly `n` bytes; false on end of stream, an error or the deadline.
  bool exact(char* to, std::size_t n);

 private:
  bool fill();
  int fd_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  char buf_[8192];
  std::size_t pos_ = 0, len_ = 0;
};

struct RequestHead {
  std::string method, target, version;
  // Names in lower case; a name given twice has its values joined by ", ".
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string_view> header(std::string_view name) const;
};

enum class HeadFault {
  kGone,       // end of stream, a read error, the deadline or the size limit: no answer
  kMalformed,  // not an HTTP/1 request: "400 Bad Request"
};
std::expected<RequestHead, HeadFault> read_request_head(SocketReader& in);

// Where a request goes: a websocket on the browser path (with its connection name) when it
// carries a key, else an HTTP answer.
struct RequestRoute {
  bool websocket = false;
  std::optional<std::string> name;
  std::string answer;  // the whole HTTP answer when it is not a websocket
};
RequestRoute route_request(const RequestHead& head, std::string_view token,
                           const DevToolsOutbox& outbox, int fd);

// The HTTP answer that refuses a websocket request, or none when it is a valid upgrade: a GET
// over HTTP/1.1 with Host, `Upgrade: websocket`, `Connection: Upgrade`, a key of 16 bytes in
// base64 and version 13.
std::optional<std::string> upgrade_refusal(const RequestHead& head);
std::string upgrade_answer(const RequestHead& head);
std::string bad_request_answer();

}  // namespace app
