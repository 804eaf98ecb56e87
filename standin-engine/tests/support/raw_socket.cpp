/*
 * Drives one blocking IPv4 loopback socket and gathers the bytes it receives in a single buffer
 * that is never trimmed. Both public reads loop over the same one-read step until a deadline and
 * hand back the whole buffer, so a later call returns what earlier ones took in too. Once a read
 * finds the connection ended, further reads return at once. The answer parser holds no state and
 * works on the text it is given.
 */
#include "standin-engine/tests/support/raw_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

namespace standin::test {

using Clock = std::chrono::steady_clock;

RawSocket::RawSocket(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawSocket::~RawSocket() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawSocket::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; a SIGPIPE would by default end
    // the test process.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool RawSocket::read_some(std::chrono::milliseconds limit) {
  if (closed_) return false;
  pollfd entry{fd_, POLLIN, 0};
  // Running out of time also returns true: the connection may still be open, and the caller's loop
  // checks its own deadline.
  if (::poll(&entry, 1, static_cast<int>(limit.count())) <= 0) return true;
  std::array<char, 65536> buffer;
  ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
  // A receive error, such as a reset, counts as closed just like an orderly end.
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  received_.append(buffer.data(), static_cast<std::size_t>(n));
  return true;
}

std::string RawSocket::read_to_close(std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (Clock::now() < end &&
         read_some(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()))) {}
  return received_;
}

std::string RawSocket::read_until(std::string_view text, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (received_.find(text) == std::string::npos && Clock::now() < end &&
         read_some(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()))) {}
  return received_;
}

bool RawSocket::closed_within(std::chrono::milliseconds limit) {
  read_to_close(limit);
  return closed_;
}

std::optional<RawAnswer> parse_answer(std::string_view text) {
  // The prefix takes 9 characters and the status 3, hence at least 12.
  if (!text.starts_with("HTTP/1.1 ") || text.size() < 12) return std::nullopt;
  RawAnswer answer;
  std::from_chars(text.data() + 9, text.data() + 12, answer.status);
  std::size_t head_end = text.find("\r\n\r\n");
  if (head_end == std::string_view::npos) return std::nullopt;
  // The body is all that follows the blank line, chunk framing or a further answer included.
  answer.body = std::string(text.substr(head_end + 4));
  return answer;
}

}  // namespace standin::test
