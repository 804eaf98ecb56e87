#pragma once
// The connections of the HTTP side. One thread accepts every connection and reads each request
// whole (head and body, within a time limit and the size limits of request_frame.h) without
// blocking on any client; only a complete request goes to one of a few workers, and an event
// stream to a thread of its own, so slow, idle or streaming clients never starve the others.
#include "standin-engine/src/request_frame.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Stream;
}

namespace standin {

struct ConnectionLimits {
  std::chrono::milliseconds request_time{
      5000};  // from the connection being ready to its request complete
  std::size_t body_limit = kBodyLimit;
  std::size_t workers = 32;
};

// Answers one framed request on the stream; false, or `closed` set, ends the connection.
using ServeRequest = std::function<bool(httplib::Stream& stream, bool& closed)>;
// Whether a request (by method and path) holds its connection for long, as an event stream does.
using IsLongLived = std::function<bool(std::string_view method, std::string_view path)>;

class Connections {
 public:
  Connections(ConnectionLimits limits, ServeRequest serve, IsLongLived long_lived);
  ~Connections();
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;

  // Binds a listening socket on the loopback host; the port bound (the real one for 0).
  std::expected<int, std::string> bind(const std::string& host, int port);
  // Serves until `stop`; false when serving could not start.
  bool run();
  bool running() const;
  // Ends `run`: closes every connection and waits for the workers and streams.
  void stop();
  // From now on no connection is taken: the listening socket is closed, so that connecting is
  // refused, and every open connection is cut, event streams too unless `cut_streams` is false
  // (a server that lost its listener alone). For tests of a client that must notice an engine
  // gone from its address while its process lives.
  void refuse_all(bool cut_streams = true);
  // The listening socket, while bound.
  int listening_socket() const { return listen_fd_; }

 private:
  struct Connection;
  void accept_all();
  // Watches a connection for its next request; its slot, or none when it had to be closed.
  std::unique_ptr<Connection>* watch(std::unique_ptr<Connection> connection);
  void on_readable(Connection& connection);
  void advance(std::unique_ptr<Connection>& connection);
  void refuse(Connection& connection, const Refusal& refusal);
  void sweep();
  void hand_off(std::unique_ptr<Connection> connection);
  void work();
  void serve_one(std::unique_ptr<Connection> connection);
  void take_back();
  void drop_everything();  // the reader's part of refuse_all
  void close_connection(int fd);
  void wake();  // called with the mutex held

  ConnectionLimits limits_;
  ServeRequest serve_;
  IsLongLived long_lived_;
  int listen_fd_ = -1;
  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  std::chrono::steady_clock::time_point last_sweep_;
  std::vector<std::unique_ptr<Connection>> open_;  // indexed by descriptor; the reader's alone

  mutable std::mutex mutex_;  // guards everything below, and the wake descriptor's closing
  std::condition_variable changed_;
  bool running_ = false;
  bool stopping_ = false;
  bool refusing_ = false;
  std::deque<std::unique_ptr<Connection>> jobs_;      // complete requests for the workers
  std::deque<std::unique_ptr<Connection>> returned_;  // kept-alive connections back to the reader
  std::size_t streams_ = 0;                           // event streams being served
  std::vector<int> stream_fds_;                       // their sockets
  std::vector<std::thread> workers_;
};

}  // namespace standin
