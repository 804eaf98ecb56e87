#pragma once
// What the tests against the real page process share: whether `chromium` is on the PATH, the
// page process started as this user may start it, the processes under it that draw pages, and a
// loopback site of a few pages ("/" and "/second", or pages by path; a path ending in ".js" is a
// script) served while the site lives, some of them held: their server takes the request and
// answers only once the test releases them, or sends its headers at once, naming no type, and
// the body only then. Others send the browser elsewhere at once, or are kept by the browser:
// fresh for an hour, or carrying a validator that the server answers "304 Not Modified" when the
// browser asks again.
#include "app/src/browser/chromium_browser.h"

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// The processes below `root` that draw pages, with the processor time each has used so far.
inline std::map<pid_t, std::uint64_t> page_drawers(pid_t root) {
  std::map<pid_t, pid_t> parent;
  std::map<pid_t, std::uint64_t> ticks;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The fields after the command's name, which ends at the last ")".
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    std::vector<std::string> fields;
    while (rest >> field) fields.push_back(field);
    if (fields.size() < 13) continue;
    const pid_t pid = std::stoi(name);
    parent[pid] = std::stoi(fields[1]);
    ticks[pid] = std::stoull(fields[11]) + std::stoull(fields[12]);
  }
  std::map<pid_t, std::uint64_t> out;
  for (const auto& [pid, used] : ticks) {
    pid_t up = pid;
    while (up > 1 && up != root && parent.contains(up)) up = parent[up];
    if (up != root || pid == root) continue;
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    const std::string args((std::istreambuf_iterator<char>(cmdline)),
                           std::istreambuf_iterator<char>());
    if (args.find("--type=renderer") != std::string::npos) out[pid] = used;
  }
  return out;
}

struct SitePlan {
  // The pages by path.
  std::map<std::string, std::string> pages;
  // Those answered only after `release`.
  std::set<std::string> held;
  // Those whose headers go at once without a type, and their body only after `release`.
  std::set<std::string> held_bodies;
  // Paths answered at once with a redirect to the address.
  std::map<std::string, std::string> redirects;
  // Those the browser's cache answers again for an hour without asking.
  std::set<std::string> cached;
  // Those the browser asks again for each time, with the validator they carry: answered 304.
  std::set<std::string> revalidated;
};

class LoopbackSite {
 public:
  LoopbackSite(std::string first, std::string second)
      : LoopbackSite({{"/", std::move(first)}, {"/second", std::move(second)}}) {}
  explicit LoopbackSite(std::map<std::string, std::string> pages, std::set<std::string> held = {})
      : LoopbackSite(SitePlan{.pages = std::move(pages), .held = std::move(held)}) {}
  explicit LoopbackSite(SitePlan plan) {
    for (auto& [path, html] : plan.pages) {
      if (plan.held_bodies.contains(path)) {
        server_.Get(path, [this, html](const httplib::Request&, httplib::Response& r) {
          ++requests_;
          hold_count();
          // The headers go before the body is asked for; an empty type is no type.
          r.set_content_provider(html.size(), "",
                                 [this, html](std::size_t, std::size_t, httplib::DataSink& sink) {
                                   wait_for_release();
                                   return sink.write(html.data(), html.size());
                                 });
        });
        continue;
      }
      server_.Get(path, [this, html, path, hold = plan.held.contains(path),
                         cached = plan.cached.contains(path),
                         revalidated = plan.revalidated.contains(path)](
                            const httplib::Request& request, httplib::Response& r) {
        ++requests_;
        if (hold) {
          hold_count();
          wait_for_release();
        }
        if (cached) r.set_header("Cache-Control", "max-age=3600");
        if (revalidated) {
          r.set_header("Cache-Control", "no-cache");
          r.set_header("ETag", "\"same\"");
          if (request.get_header_value("If-None-Match") == "\"same\"") {
            ++not_modified_;
            r.status = 304;
            return;
          }
        }
        // A script (a service worker's) is taken only with a script's type.
        r.set_content(html, path.ends_with(".js") ? "text/javascript" : "text/html");
      });
    }
    for (auto& [path, to] : plan.redirects)
      server_.Get(path, [this, to](const httplib::Request&, httplib::Response& r) {
        ++requests_;
        r.set_redirect(to);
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
  // How many requests were answered "304 Not Modified".
  std::size_t not_modified() const { return not_modified_.load(); }
  // How many requests for held pages (or bodies) came so far, answered or not.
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
  void hold_count() {
    std::lock_guard lock(mutex_);
    ++held_requests_;
  }
  void wait_for_release() {
    std::unique_lock lock(mutex_);
    released_cv_.wait(lock, [this] { return released_; });
  }

  std::atomic<std::size_t> requests_{0};
  std::atomic<std::size_t> not_modified_{0};
  mutable std::mutex mutex_;
  std::condition_variable released_cv_;
  std::size_t held_requests_ = 0;
  bool released_ = false;
  httplib::Server server_;
  std::thread thread_;
  std::string url_;
};

}  // namespace apptest
