#include "app/tests/support/port_squatter.h"

#include "quelvarine/tests/support/test_env.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace apptest {

namespace {

using Clock = std::chrono::steady_clock;

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// What the peer sends up to its request head's end, its close, or the deadline.
std::string read_head(int fd, Clock::time_point deadline) {
  std::string head;
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, remaining_ms(deadline)) != 1) break;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  return head;
}

}  // namespace

PortSquatter::PortSquatter(std::uint16_t port) : thread_([this, port] { run(port); }) {}

PortSquatter::~PortSquatter() {
  stop_.raise();
  thread_.join();
}

bool PortSquatter::wait_bound() {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, qvtest::kHangBound, [&] { return bound_; });
}

std::vector<std::string> PortSquatter::received() {
  std::lock_guard lock(mutex_);
  return received_;
}

void PortSquatter::take(std::string head) {
  std::lock_guard lock(mutex_);
  received_.push_back(std::move(head));
}

void PortSquatter::run(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // As a program lying in wait would: no pause between tries.
  const auto give_up = Clock::now() + qvtest::kHangBound;
  bool bound = false;
  while (!bound && !stop_.raised() && Clock::now() < give_up)
    bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  if (bound && ::listen(fd, 64) == 0) {
    {
      std::lock_guard lock(mutex_);
      bound_ = true;
    }
    changed_.notify_all();
    while (true) {
      pollfd watch[] = {{fd, POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
      if (::poll(watch, 2, -1) < 0 || stop_.raised()) break;
      const int peer = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0) continue;
      std::string head = read_head(peer, Clock::now() + std::chrono::seconds(2));
      if (!head.empty()) {
        constexpr std::string_view kAnswer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
            "Connection: close\r\n\r\n{}";
        (void)::send(peer, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
      }
      ::close(peer);
      take(std::move(head));
    }
  }
  ::close(fd);
}

std::uint16_t port_of(const std::string& base_url) {
  const auto colon = base_url.rfind(':');
  return static_cast<std::uint16_t>(std::stoi(base_url.substr(colon + 1)));
}

}  // namespace apptest
