#pragma once
// A plain loopback TCP connection, for the requests and the manners no HTTP client has.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace standin::test {

class RawSocket {
 public:
  // Connects to 127.0.0.1:port; `valid()` says whether it did.
  explicit RawSocket(int port);
  ~RawSocket();
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool valid() const { return fd_ >= 0; }
  // Sends all of it; false once the engine no longer takes bytes.
  bool send(std::string_view bytes);
  // Reads until the engine closes the connection or `limit` passes; what arrived.
  std::string read_to_close(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Reads until `text` has arrived (or `limit` passes); what arrived so far.
  std::string read_until(std::string_view text,
                         std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Whether the engine closed the connection (read ended) within `limit`.
  bool closed_within(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
  std::string received_;
  bool closed_ = false;
  // One read of what is there, waiting at most `limit`; false once nothing more can come.
  bool read_some(std::chrono::milliseconds limit);
};

// The status and body of the first answer in `text` ("HTTP/1.1 413 ...\r\n...\r\n\r\n{...}").
struct RawAnswer {
  int status = 0;
  std::string body;
};
std::optional<RawAnswer> parse_answer(std::string_view text);

}  // namespace standin::test
