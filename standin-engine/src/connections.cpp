/*
 * Serves HTTP connections with one reader thread, a fixed set of workers and a separate thread for
 * each long-lived request. run() is the reader: it accepts sockets, collects bytes with epoll and
 * frames requests in advance(), so a slow sender occupies no worker. A whole request moves with
 * its Connection through hand_off() to serve_one(), and a kept-alive one comes back through
 * returned_ and take_back(). A connection has one owner at a time, and open_ belongs to the reader
 * alone. The mutex guards what threads share: the queues, the stream list and the stop flags.
 * bind() has to succeed before run(), which returns after stop().
 */
#include "standin-engine/src/connections.h"

#include <fmt/format.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace standin {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kWriteTime =
    5s;  // a client that takes no byte of an answer for this long is dropped
constexpr auto kDrainTime =
    1s;  // a refused request's remaining bytes are read (and dropped) this long
constexpr auto kSweepInterval = 100ms;  // how often expired connections are looked for
constexpr auto kStreamsEndTime = 5s;    // how long a stop waits for event streams to end
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// False on a timeout as well as on an error or hang-up, so callers give up on the client in each
// case. A signal restarts the wait with its full time.
bool wait_writable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  int ready = 0;
  do {
    ready = ::poll(&entry, 1, static_cast<int>(std::chrono::milliseconds(kWriteTime).count()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

// Writes all of `bytes`, waiting for the client as long as it keeps taking them.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The sockets are non-blocking, so a full send buffer shows up as EAGAIN. The time limit
      // starts afresh at each wait: a slow client that keeps reading is served to the end.
      if (!wait_writable(fd)) { return false; }
    } else {
      return false;
    }
  }
  return true;
}

// Writes what the socket takes at once; the reader thread never waits on a client.
void write_now(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) { continue; }
    // A full buffer ends the write too, and the rest of the bytes is dropped. That suits the short
    // answers sent from the reader thread.
    if (n <= 0) { return; }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// On failure `ip` and `port` keep the values the caller gave them. The numeric flags avoid a name
// lookup, which could block.
void address_of(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  int result = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                    : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  if (result != 0) { return; }
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> service{};
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host.data(), host.size(),
                    service.data(), service.size(), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host.data();
    port = std::atoi(service.data());
  }
}

// One framed request read from memory; the answer goes to the socket.
class FramedStream : public httplib::Stream {
 public:
  // Neither the descriptor nor the request bytes are owned here; both have to outlive the stream.
  FramedStream(int fd, std::string_view request) : fd_(fd), request_(request) {}
  bool is_readable() const override { return !request_.empty(); }
  bool is_writable() const override { return wait_writable(fd_); }
  // Returns 0 once the framed bytes are used up, which reads as the end of the stream. The socket
  // is never read here, so a handler cannot run into the next request.
  ssize_t read(char* ptr, size_t size) override {
    size_t n = std::min(size, request_.size());
    std::memcpy(ptr, request_.data(), n);
    request_.remove_prefix(n);
    return static_cast<ssize_t>(n);
  }
  // All or nothing: either the whole block was written or the result is -1.
  ssize_t write(const char* ptr, size_t size) override {
    return write_all(fd_, std::string_view(ptr, size)) ? static_cast<ssize_t>(size) : -1;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    address_of(fd_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    address_of(fd_, false, ip, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  int fd_;
  std::string_view request_;
};

}  // namespace

// A client's socket with what has been read from it. The struct does not close its descriptor when
// destroyed, so whoever drops a Connection has to close fd first.
struct Connections::Connection {
  // Reading collects a request; Draining follows a refusal, when incoming bytes are thrown away
  // until the client closes or the deadline passes.
  enum class Phase { Reading, Draining };
  int fd = -1;
  Phase phase = Phase::Reading;
  std::string in;  // bytes read and not yet served
  // Set once the head has been parsed, so that later reads only check whether the body is
  // complete.
  std::optional<RequestHead> head;
  std::size_t size = 0;  // of the complete request at the start of `in`
  Clock::time_point deadline;
};

Connections::Connections(ConnectionLimits limits, ServeRequest serve, IsLongLived long_lived)
    : limits_(limits), serve_(std::move(serve)), long_lived_(std::move(long_lived)) {}

Connections::~Connections() {
  stop();
  if (listen_fd_ >= 0) { ::close(listen_fd_); }
}

// Tries each address the host resolves to and keeps the first that can be listened on. The port
// returned is the real one: asking for port 0 lets the system choose, and the caller learns which.
// If all fail, the error tells of the last bind or listen that failed.
std::expected<int, std::string> Connections::bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (int error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0) {
    return std::unexpected(fmt::format("cannot resolve {}: {}", host, ::gai_strerror(error)));
  }
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
  std::string failure = fmt::format("cannot listen on {}:{}", host, port);
  for (addrinfo* address = found; address; address = address->ai_next) {
    int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address->ai_protocol);
    if (fd < 0) { continue; }
    // SO_REUSEADDR lets a restarted server take its port again while old connections still linger
    // in TIME_WAIT.
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(fd, address->ai_addr, address->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
      failure = fmt::format("cannot listen on {}:{}: {}", host, port, std::strerror(errno));
      ::close(fd);
      continue;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof(bound);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    int bound_port = bound.ss_family == AF_INET6
                         ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                         : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    listen_fd_ = fd;
    return bound_port;
  }
  return std::unexpected(failure);
}

// Returns false only when serving could not begin. Otherwise it blocks its thread until stop(),
// then winds down in order: workers, streams, remaining sockets.
bool Connections::run() {
  if (listen_fd_ < 0) { return false; }
  epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_fd_ < 0 || wake_fd_ < 0) {
    fmt::print(stderr, "cannot serve: {}\n", std::strerror(errno));
    return false;
  }
  for (int fd : {listen_fd_, wake_fd_}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &event);
  }
  {
    std::lock_guard lock(mutex_);
    // A stop() that came before this point found no wake descriptor to write to, but its flag is
    // seen here. Any later one finds the loop running.
    if (stopping_) {
      ::close(epoll_fd_);
      ::close(wake_fd_);
      epoll_fd_ = wake_fd_ = -1;
      return true;
    }
    running_ = true;
    for (std::size_t i = 0; i < limits_.workers; ++i) {
      workers_.emplace_back([this] { work(); });
    }
  }
  last_sweep_ = Clock::now();
  std::array<epoll_event, 256> events{};
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) { break; }
    }
    // The timeout keeps the sweep going when no socket has anything to report. An interrupted wait
    // returns -1, and the loop below then does nothing.
    int count = ::epoll_wait(epoll_fd_, events.data(), static_cast<int>(events.size()),
                             static_cast<int>(std::chrono::milliseconds(kSweepInterval).count()));
    for (int i = 0; i < count; ++i) {
      int fd = events[static_cast<std::size_t>(i)].data.fd;
      if (fd == listen_fd_) {
        accept_all();
      } else if (fd == wake_fd_) {
        // Reading resets the eventfd's counter; otherwise it would stay readable and the loop
        // would spin.
        std::uint64_t ignored = 0;
        [[maybe_unused]] ssize_t n = ::read(wake_fd_, &ignored, sizeof(ignored));
        // Returned connections are taken back first, so that drop_everything() finds them in open_
        // and closes them as well.
        take_back();
        drop_everything();
      } else if (static_cast<std::size_t>(fd) < open_.size() &&
                 open_[static_cast<std::size_t>(fd)]) {
        on_readable(*open_[static_cast<std::size_t>(fd)]);
      }
    }
    if (Clock::now() - last_sweep_ >= kSweepInterval) { sweep(); }
  }

  // The threads are joined without the mutex, because a worker needs it to finish its request and
  // to see the stop flag.
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  changed_.notify_all();
  for (auto& worker : workers) { worker.join(); }
  std::unique_lock lock(mutex_);
  // Stream threads are detached and cannot be joined, so their count is waited for instead, up to
  // the limit.
  changed_.wait_for(lock, kStreamsEndTime, [&] { return streams_ == 0; });
  // Connections can be left in three places: returned but not taken back, queued but not started,
  // and open with the reader. Each needs its descriptor closed by hand.
  for (auto& connection : returned_) { ::close(connection->fd); }
  returned_.clear();
  for (auto& connection : jobs_) { ::close(connection->fd); }
  jobs_.clear();
  running_ = false;
  for (auto& connection : open_) {
    if (connection) { ::close(connection->fd); }
  }
  open_.clear();
  ::close(epoll_fd_);
  ::close(wake_fd_);
  epoll_fd_ = wake_fd_ = -1;
  return true;
}

bool Connections::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

// Only asks for the stop and does not wait for it; run() returning marks the end. Calling it again
// is harmless.
void Connections::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Done under the mutex, as run() resets wake_fd_ while holding it at the end.
    wake();
  }
  changed_.notify_all();
}

// Stops taking clients while run() keeps going. The reader does the closing in drop_everything(),
// because open_ is its own; requests already being served finish, and serve_one() then closes
// their sockets.
void Connections::refuse_all(bool cut_streams) {
  std::lock_guard lock(mutex_);
  refusing_ = true;
  // A stream's thread closes its socket under the mutex, so each one here is still its own.
  if (cut_streams) {
    // shutdown() ends the traffic but keeps the descriptor, which the stream's thread still uses
    // and will close itself.
    for (int fd : stream_fds_) { ::shutdown(fd, SHUT_RDWR); }
  }
  wake();
}

// Runs on the reader thread after each wake-up, and does nothing unless refuse_all() was called.
void Connections::drop_everything() {
  {
    std::lock_guard lock(mutex_);
    if (!refusing_) { return; }
  }
  // The connections go before the listener: once another program may take the port, none of
  // them is left for a client to send on again.
  for (auto& connection : open_) {
    if (connection) { close_connection(connection->fd); }
  }
  if (listen_fd_ >= 0) {
    ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, listen_fd_, nullptr);
    ::close(listen_fd_);
    // Marks the listener as gone, so that the destructor does not close a number the system may
    // have given to something else.
    listen_fd_ = -1;
  }
}

// Makes the eventfd readable so that epoll_wait() returns at once. Callers hold the mutex; several
// wake-ups before the reader gets there merge into one.
void Connections::wake() {
  std::uint64_t one = 1;
  if (wake_fd_ >= 0) { [[maybe_unused]] ssize_t n = ::write(wake_fd_, &one, sizeof(one)); }
}

// One readiness event may stand for many waiting clients, so it accepts until none is left.
void Connections::accept_all() {
  for (;;) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) { continue; }
      return;  // EAGAIN, or out of descriptors: the next readiness tries again
    }
    // Sends small writes at once instead of holding them back to be merged, which matters for
    // short answers and events.
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    watch(std::move(connection));
  }
}

// Gives a connection to the reader, both new ones and those kept alive, with a fresh deadline.
// Returns its slot, or null after closing the socket when epoll refuses it. The pointer holds only
// until open_ grows again.
std::unique_ptr<Connections::Connection>* Connections::watch(
    std::unique_ptr<Connection> connection) {
  int fd = connection->fd;
  connection->deadline = Clock::now() + limits_.request_time;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLRDHUP;
  event.data.fd = fd;
  if (::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &event) != 0) {
    ::close(fd);
    return nullptr;
  }
  // Slots are indexed by descriptor, so descriptor 17 needs a size of 18. The system reuses low
  // numbers, which keeps the vector small.
  if (open_.size() <= static_cast<std::size_t>(fd)) {
    open_.resize(static_cast<std::size_t>(fd) + 1);
  }
  open_[static_cast<std::size_t>(fd)] = std::move(connection);
  return &open_[static_cast<std::size_t>(fd)];
}

// Reads until the socket is empty, then lets advance() judge what has arrived.
void Connections::on_readable(Connection& connection) {
  bool ended = false;
  std::array<char, kReadChunk> buffer;
  for (;;) {
    ssize_t n = ::recv(connection.fd, buffer.data(), buffer.size(), 0);
    if (n > 0) {
      if (connection.phase == Connection::Phase::Reading) {
        // A request gets its whole time from its first byte, also on a connection kept alive
        // for long: a large one sent just before the idle limit is not cut.
        if (connection.in.empty()) { connection.deadline = Clock::now() + limits_.request_time; }
        connection.in.append(buffer.data(), static_cast<std::size_t>(n));
      }
      // More than one largest request waiting is a client not waiting for its answers.
      if (connection.in.size() > 2 * kHeadLimit + limits_.body_limit) { break; }
      continue;
    }
    if (n < 0 && errno == EINTR) { continue; }
    // Zero means the client closed its side. An error other than "nothing more for now" counts as
    // the end too.
    ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  // Copied because advance() may move the connection to another thread, after which the reference
  // must not be used.
  int fd = connection.fd;
  if (connection.phase == Connection::Phase::Draining) {
    if (ended) { close_connection(fd); }
    return;
  }
  advance(open_[static_cast<std::size_t>(fd)]);
  // An empty slot means that the request was whole and has been handed off. A client that closes
  // its sending side right after a request therefore still gets its answer.
  if (ended && open_[static_cast<std::size_t>(fd)]) {
    close_connection(fd);  // the client went away before its request was whole
  }
}

// Frames the request at the start of the connection's bytes and hands it off once whole.
void Connections::advance(std::unique_ptr<Connection>& slot) {
  Connection& connection = *slot;
  if (!connection.head) {
    auto head = read_request_head(connection.in, limits_.body_limit);
    if (!head) { return refuse(connection, head.error()); }
    // The head is not complete yet; the next bytes bring the reader back here.
    if (!*head) { return; }
    connection.head = std::move(**head);
    RequestHead& read = *connection.head;
    if (read.expects_continue) {
      // Answered here, so the client sends its body while no worker waits for it.
      connection.in.erase(read.expect_offset, read.expect_length);
      read.size -= read.expect_length;
      if (read.chunked || read.content_length.value_or(0) > 0) {
        write_now(connection.fd, kContinue);
      }
    }
  }
  auto size = request_size(*connection.head, connection.in, limits_.body_limit);
  if (!size) { return refuse(connection, size.error()); }
  // The body is still on its way, unless more has piled up than the limits allow.
  if (!*size) {
    if (connection.in.size() > 2 * kHeadLimit + limits_.body_limit) {
      refuse(connection, Refusal{413, "the request is too large"});
    }
    return;
  }
  // The socket leaves epoll before the connection changes hands; otherwise the reader could be
  // woken for bytes while another thread is using it.
  connection.size = **size;
  ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, connection.fd, nullptr);
  hand_off(std::move(slot));
}

// Answers with an error and closes only the sending side. Closing at once with unread bytes would
// make the system reset the connection, and the client could lose the answer; so the rest is
// drained for a short time first.
void Connections::refuse(Connection& connection, const Refusal& refusal) {
  write_now(connection.fd, refusal_response(refusal));
  ::shutdown(connection.fd, SHUT_WR);
  connection.phase = Connection::Phase::Draining;
  connection.in.clear();
  connection.head.reset();
  connection.deadline = Clock::now() + kDrainTime;
}

// Acts on connections past their deadline. One with part of a request is told so with a 408; one
// that is idle or draining is closed without a word. Closing empties the slot but does not resize
// open_, so the loop stays valid.
void Connections::sweep() {
  auto now = Clock::now();
  last_sweep_ = now;
  for (auto& slot : open_) {
    if (!slot || slot->deadline > now) { continue; }
    if (slot->phase == Connection::Phase::Reading && !slot->in.empty()) {
      refuse(*slot, Refusal{408, fmt::format("the request did not arrive within {} ms",
                                             limits_.request_time.count())});
    } else {
      close_connection(slot->fd);  // idle, or done draining
    }
  }
}

// For connections the reader owns. The slot is reset last, because callers may pass the fd out of
// the very Connection being destroyed.
void Connections::close_connection(int fd) {
  ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  open_[static_cast<std::size_t>(fd)].reset();
}

// Ordinary requests are queued for the workers. Long-lived ones get a thread each, since a few
// open event streams would otherwise occupy all the workers.
void Connections::hand_off(std::unique_ptr<Connection> connection) {
  const RequestHead& head = *connection->head;
  bool long_lived = long_lived_(head.method, head.path);
  std::lock_guard lock(mutex_);
  if (!long_lived) {
    jobs_.push_back(std::move(connection));
    changed_.notify_one();
    return;
  }
  // Counted before the thread starts and under the mutex, so run() cannot miss a stream that is
  // about to begin.
  ++streams_;
  stream_fds_.push_back(connection->fd);
  std::thread([this, connection = std::move(connection)]() mutable {
    serve_one(std::move(connection));
    // Taken after serve_one() has released it. Notifying while it is held keeps run() from waking
    // up between the decrement and the notification.
    std::lock_guard lock(mutex_);
    --streams_;
    changed_.notify_all();
  }).detach();
}

void Connections::work() {
  for (;;) {
    std::unique_ptr<Connection> connection;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      // Stopping wins over waiting jobs; run() closes those that were not started.
      if (stopping_) { return; }
      connection = std::move(jobs_.front());
      jobs_.pop_front();
    }
    serve_one(std::move(connection));
  }
}

// Answers one request, then closes the connection or gives it back to the reader. It runs on a
// worker or a stream thread and has to be called without the mutex, which it takes itself.
void Connections::serve_one(std::unique_ptr<Connection> connection) {
  // The stream only views the first `size` bytes of `in`, so `in` must not change until serve_
  // returns.
  FramedStream stream(connection->fd, std::string_view(connection->in).substr(0, connection->size));
  bool closed = false;
  bool served = serve_(stream, closed);
  // What follows the request is kept: with 700 bytes read and a request of 500, the other 200
  // begin the next one.
  connection->in.erase(0, connection->size);
  connection->head.reset();
  connection->size = 0;
  std::lock_guard lock(mutex_);
  // Finds nothing for an ordinary request. For a stream it has to happen together with the close
  // below, or refuse_all() could shut down a reused descriptor.
  std::erase(stream_fds_, connection->fd);
  if (!served || closed || stopping_ || refusing_) {
    ::close(connection->fd);
    return;
  }
  returned_.push_back(std::move(connection));
  wake();
}

// Kept-alive connections come back to the reader for their next request.
void Connections::take_back() {
  // Swapped out so that the mutex is free below: advance() can reach hand_off(), which locks it.
  std::deque<std::unique_ptr<Connection>> returned;
  {
    std::lock_guard lock(mutex_);
    returned.swap(returned_);
  }
  for (auto& connection : returned) {
    auto* slot = watch(std::move(connection));
    // A pipelined request may already be here whole.
    if (slot && !(*slot)->in.empty()) { advance(*slot); }
  }
}

}  // namespace standin
