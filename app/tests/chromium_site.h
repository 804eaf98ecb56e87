#pragma once
// What the tests against the real page process share: whether `chromium` is on the PATH, the
// page process started as this user may start it, and a loopback site of a few pages ("/" and
// "/second", or pages by path) served while the site lives, some of them held: their server
// takes the request and answers only once the test releases them.
#include "app/src/browser/chromium_browser.h"

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace apptest {

inline bool chromium_installed() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    if (!folder.empty() && ::access((folder + "/chromium").c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// The page process, which sets `woken` whenever it has something to pump.
inline std::expected<std::shared_ptr<app::ChromiumBrowser>, std::string> start_chromium(
    std::atomic<bool>& woken) {
  return app::ChromiumBrowser::start({"chromium", ::geteuid() == 0}, [&] { woken.store(true); });
}

class LoopbackSite {
 public:
  LoopbackSite(std::string first, std::string second)
      : LoopbackSite({{"/", std::move(first)}, {"/second", std::move(second)}}) {}
  // Pages by path; those in `held` are answered only after `release`.
  explicit LoopbackSite(std::map<std::string, std::string> pages, std::set<std::string> held = {}) {
    for (auto& [path, html] : pages)
      server_.Get(path, [this, html, hold = held.contains(path)](const httplib::Request&,
                                                                 httplib::Response& r) {
        ++requests_;
        if (hold) {
          std::unique_lock lock(mutex_);
          ++held_requests_;
          released_cv_.wait(lock, [this] { return released_; });
        }
        r.set_content(html, "text/html");
      });
    const int port = server_.bind_to_any_port("127.0.0.1");
    url_ = "http://127.0.0.1:" + std::to_string(port);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackSite() {
    release();
    server_.stop();
    thread_.join();
  }
  LoopbackSite(const LoopbackSite&) = delete;
  LoopbackSite& operator=(const LoopbackSite&) = delete;
  // "http://127.0.0.1:{port}", without a closing slash.
  const std::string& url() const { return url_; }
  // How many pages were asked for so far.
  std::size_t requests() const { return requests_.load(); }
  // How many requests for held pages came so far, answered or not.
  std::size_t held_requests() const {
    std::lock_guard lock(mutex_);
    return held_requests_;
  }
  // The held pages are answered from now on, those asked already among them.
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
  }

 private:
  std::atomic<std::size_t> requests_{0};
  mutable std::mutex mutex_;
  std::condition_variable released_cv_;
  std::size_t held_requests_ = 0;
  bool released_ = false;
  httplib::Server server_;
  std::thread thread_;
  std::string url_;
};

}  // namespace apptest
