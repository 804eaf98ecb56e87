/*
 * Plays a fixed list of responses to HTTP clients over a raw loopback socket, so a test controls
 * when bytes stop and when a connection closes. One thread accepts a connection, reads its request
 * head, takes the next response and serves it to the end before accepting again. The mutex guards
 * the stop flag, the script, the recorded heads and the open descriptors, which that thread shares
 * with the test's.
 */
#include "quelvarine/tests/support/fake_sse_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace qvtest {

FakeSseServer::FakeSseServer(std::vector<FakeResponse> script)
    : script_(script.begin(), script.end()) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener_, 16);
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, once the socket listens and the port is known, so a client can connect as soon
  // as the constructor returns.
  thread_ = std::thread([this] { serve(); });
}

FakeSseServer::~FakeSseServer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    // Shut down but not closed: this wakes a blocked send, while serve() still owns the descriptor
    // and closes it.
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  stopping_.notify_all();
  ::shutdown(listener_, SHUT_RDWR);
  thread_.join();
  ::close(listener_);
}

std::string FakeSseServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> FakeSseServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool FakeSseServer::request_has(std::size_t index, const std::string& line) const {
  auto all = requests();
  // The line breaks on both sides demand a whole line, so "Last-Event-ID: 2" does not match
  // "Last-Event-ID: 21".
  return index < all.size() && all[index].find("\r\n" + line + "\r\n") != std::string::npos;
}

void FakeSseServer::serve() {
  while (true) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 50) < 0) return;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    if ((p.revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos && ::read(fd, &c, 1) == 1) head += c;
    FakeResponse response;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(head);
      if (script_.empty()) {
        response.status = 503;
      } else {
        response = std::move(script_.front());
        script_.pop_front();
      }
      open_fds_.push_back(fd);
    }
    answer(fd, response);
    {
      std::lock_guard lock(mutex_);
      // Taken off the list before the close, so the destructor cannot shut down a number the
      // system has since reused.
      open_fds_.erase(std::remove(open_fds_.begin(), open_fds_.end(), fd), open_fds_.end());
    }
    ::close(fd);
  }
}

void FakeSseServer::answer(int fd, const FakeResponse& response) {
  std::string head =
      "HTTP/1.1 " + std::to_string(response.status) + " Status\r\nConnection: close\r\n";
  // A 200 carries no length, so its body ends where the connection closes.
  head += response.status == 200 ? "Content-Type: text/event-stream\r\n\r\n"
                                 : "Content-Length: 0\r\n\r\n";
  auto send_all = [fd](const std::string& bytes) {
    // With MSG_NOSIGNAL a client that has hung up causes a failed send, not a signal that ends the
    // test process.
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  };
  if (!response.silent && !send_all(head)) return;
  for (const auto& piece : response.body) {
    if (response.silent) break;
    if (piece.pause_before.count() > 0) {
      std::unique_lock lock(mutex_);
      if (stopping_.wait_for(lock, piece.pause_before, [this] { return stop_; })) return;
    }
    for (std::size_t i = 0; i < piece.repeat; ++i)
      if (!send_all(piece.bytes)) return;
  }
  if (response.stay_open || response.silent) {
    // Silent until the client goes away or the server stops.
    while (true) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char sink[256];
        if (::read(fd, sink, sizeof sink) <= 0) return;
      }
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
  }
}

}  // namespace qvtest
