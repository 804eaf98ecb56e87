#pragma once
// A tiny HTTP server on loopback for the event stream's tests: each connection is answered by
// the next script (a status, body pieces with pauses, then close or stay silent), and every
// request's head is kept for the test to look at.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

struct FakeResponse {
  int status = 200;
  struct Piece {
    std::string bytes;
    std::chrono::milliseconds pause_before = std::chrono::milliseconds(0);
    std::size_t repeat = 1;  // the bytes sent this many times over, for long bodies
  };
  std::vector<Piece> body = {};
  bool stay_open = false;  // after the body, keep the connection open and silent
  bool silent = false;     // send not even the status line; stay open
};

class FakeSseServer {
 public:
  explicit FakeSseServer(std::vector<FakeResponse> script);
  ~FakeSseServer();
  FakeSseServer(const FakeSseServer&) = delete;
  FakeSseServer& operator=(const FakeSseServer&) = delete;

  std::string base_url() const;
  std::uint16_t port() const { return port_; }
  // The heads of the requests received so far ("GET /path HTTP/1.1\r\nHeader: value\r\n...").
  std::vector<std::string> requests() const;
  // Whether the head of request `index` holds the header line `line` ("Last-Event-ID: 2").
  bool request_has(std::size_t index, const std::string& line) const;

 private:
  void serve();
  void answer(int fd, const FakeResponse& response);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stop_ = false;
  std::deque<FakeResponse> script_;
  std::vector<std::string> requests_;
  std::vector<int> open_fds_;
  std::thread thread_;
};

}  // namespace qvtest
