#pragma once
// A fake engine on loopback for the blocking calls' tests: it answers every request with the one
// status and body set last, and keeps the last request.
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace qvtest {

class FakeEngine {
 public:
  FakeEngine() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      last_ = req.method + " " + req.target + " " + req.body;
      res.status = status_;
      res.set_content(body_, "application/json");
    };
    const char* any = ".*";
    server_.Get(any, handler);
    server_.Post(any, handler);
    server_.Patch(any, handler);
    server_.Delete(any, handler);
    server_.Put(any, handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeEngine() {
    server_.stop();
    thread_.join();
  }
  void answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  std::string last_request() {
    std::lock_guard lock(mutex_);
    return last_;
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  std::string last_;
};

}  // namespace qvtest
