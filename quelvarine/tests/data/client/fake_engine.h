#pragma once
// A scripted engine on loopback for the client's tests: every request is answered with the one
// status and body set last (after a pause, when one is set), and its method, raw target, headers
// and body are kept.
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

struct SeenRequest {
  std::string method;
  std::string target;  // the path and query exactly as sent
  httplib::Headers headers;
  std::string body;
  int remote_port = 0;  // tells connections apart

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string("<none>") : it->second;
  }
};

class FakeEngine {
 public:
  FakeEngine() {
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      seen_.push_back({req.method, req.target, req.headers, req.body, req.remote_port});
      if (const auto pause = pause_; pause.count() > 0) {
        lock.unlock();
        std::this_thread::sleep_for(pause);
        lock.lock();
      }
      res.status = status_;
      res.set_content(body_, "application/json");
    };
    server_.Get(".*", handler)
        .Post(".*", handler)
        .Put(".*", handler)
        .Patch(".*", handler)
        .Delete(".*", handler);
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(100000);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~FakeEngine() {
    server_.stop();
    thread_.join();
  }
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // Every later answer comes only this long after its request, not a byte before.
  void pause_answers(std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    pause_ = pause;
  }
  std::vector<SeenRequest> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  SeenRequest last() const {
    std::lock_guard lock(mutex_);
    return seen_.empty() ? SeenRequest{} : seen_.back();
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_ = "true";
  std::chrono::milliseconds pause_{0};
  std::vector<SeenRequest> seen_;
};

}  // namespace qvtest
