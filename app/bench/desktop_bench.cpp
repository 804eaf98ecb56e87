// The real window under Xvfb beside the least an SDL program does (bench/peers): the time from
// starting each program to its first painted frame, in interleaved rounds, with the shared
// libraries each has mapped by then; and, over the same seconds, how often each wakes and how much
// of a core it takes at rest, the application connected to the stand-in engine with nothing
// streaming. A program's first frame is told by a library preloaded into both, on the clock its
// start was taken on; its wake-ups are the voluntary context switches of all its threads.
#include "quelvarine/tests/support/test_env.h"
#include "ui/tests/support/xvfb.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const fs::path kBuild = QV_BUILD_DIR;
const fs::path kApp = kBuild / "quelvarine-desktop";
const fs::path kPeer = kBuild / "bench-peers" / "bench_peer_minimal_window";
const fs::path kShim = kBuild / "bench-peers" / "bench_first_present.so";
const fs::path kEngine = kBuild / "bin" / "quelvarine";

constexpr int kRounds = 7;
constexpr auto kFirstFrameLimit = 20s;
// The application at rest: measured once its start (engine, first requests, event stream) has
// long settled and its first update check (15 s after the start) is behind it, over a span long
// enough for slow timers to show.
constexpr auto kSettle = 16s;
constexpr auto kIdleSpan = 12s;

// A program started with its first frame's report on descriptor 3.
class Program {
 public:
  Program(const fs::path& program, const std::map<std::string, std::string>& env,
          const fs::path& folder) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> texts;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (!env.contains(entry.substr(0, entry.find('=')))) texts.push_back(entry);
    }
    for (const auto& [name, value] : env) texts.push_back(name + "=" + value);
    texts.push_back("QV_FIRST_PRESENT_FD=3");
    texts.push_back("LD_PRELOAD=" + kShim.string());
    std::vector<char*> envp;
    for (auto& t : texts) envp.push_back(t.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    start_ = Clock::now();
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    report_ = fds[0];
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (report_ >= 0) close(report_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  // Milliseconds from the start to the first frame; none when none came in time.
  std::optional<double> first_frame_ms() {
    if (pid_ <= 0) return std::nullopt;
    std::string text;
    const auto deadline = Clock::now() + kFirstFrameLimit;
    while (text.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd p{report_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[64];
      const ssize_t n = read(report_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      text.append(buf, static_cast<std::size_t>(n));
    }
    if (text.find('\n') == std::string::npos) return std::nullopt;
    const auto at = Clock::time_point(std::chrono::nanoseconds(std::stoll(text)));
    return std::chrono::duration<double, std::milli>(at - start_).count();
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  Clock::time_point start_;
};

// The shared libraries a process has mapped.
std::size_t libraries(pid_t pid) {
  std::ifstream maps(fmt::format("/proc/{}/maps", pid));
  std::set<std::string> seen;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") != std::string::npos) seen.insert(path);
  }
  return seen.size();
}

// What a process has done so far: the times its threads blocked (also by thread name), and its
// processor time.
struct Activity {
  long long wakes = 0;
  std::map<std::string, long long> wakes_by_thread;
  double cpu_seconds = 0;
};

Activity activity(pid_t pid) {
  Activity a;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(fmt::format("/proc/{}/task", pid), ec)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("voluntary_ctxt_switches:")) {
        const long long wakes = std::stoll(line.substr(24));
        a.wakes += wakes;
        a.wakes_by_thread[name] += wakes;
      }
    // Its first field: the nanoseconds the thread ran.
    std::ifstream schedstat(task.path() / "schedstat");
    long long ran = 0;
    if (schedstat >> ran) a.cpu_seconds += static_cast<double>(ran) / 1e9;
  }
  return a;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A first start's surroundings: a home of its own with no settings, a project folder, the display.
std::map<std::string, std::string> first_start_env(const fs::path& home,
                                                   const std::string& display) {
  fs::create_directories(home / "project");
  return {{"DISPLAY", display},
          {"HOME", home.string()},
          {"XDG_CONFIG_HOME", (home / ".config").string()},
          {"XDG_DATA_HOME", (home / ".local/share").string()},
          {"KVO_CLI_BIN", kEngine.string()},
          {"QUELVARINE_HOME", home.string()}};
}

bool usable(benchmark::State& state, const ui::testing::XvfbDisplay& display) {
  for (const auto& p : {kApp, kPeer, kShim, kEngine})
    if (!fs::exists(p)) {
      state.SkipWithError(("missing " + p.string()).c_str());
      return false;
    }
  if (!display.running()) {
    state.SkipWithError("Xvfb could not start a display");
    return false;
  }
  return true;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  ui::testing::XvfbDisplay display("1400x900x24");
  if (!usable(state, display)) return;
  std::vector<double> app_ms, peer_ms, ratios;
  std::size_t app_libraries = 0, peer_libraries = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      // Each round a first start, as a person's first: the intro plays.
      qvtest::TempDir home;
      const auto env = first_start_env(home.path(), display.display());
      double app = 0, peer = 0;
      for (int side = 0; side < 2; ++side) {
        const bool app_side = (side == 0) == (round % 2 == 0);
        Program program(app_side ? kApp : kPeer, env, home.path() / "project");
        const auto ms = program.first_frame_ms();
        if (!ms) {
          state.SkipWithError(app_side ? "the application showed no frame"
                                       : "the minimal program showed no frame");
          return;
        }
        (app_side ? app : peer) = *ms;
        (app_side ? app_libraries : peer_libraries) = libraries(program.pid());
      }
      app_ms.push_back(app);
      peer_ms.push_back(peer);
      ratios.push_back(app / peer);
    }
  }
  state.counters["app_ms"] = median(app_ms);
  state.counters["peer_ms"] = median(peer_ms);
  state.counters["ratio"] = median(ratios);
  state.counters["app_libraries"] = static_cast<double>(app_libraries);
  state.counters["peer_libraries"] = static_cast<double>(peer_libraries);
  fmt::print(
      "start to first frame: application {:.0f} ms, minimal SDL program {:.0f} ms: {:.2f}x "
      "(median of {} interleaved rounds); {} shared libraries against {}\n",
      median(app_ms), median(peer_ms), median(ratios), app_ms.size(), app_libraries,
      peer_libraries);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AtRest(benchmark::State& state) {
  ui::testing::XvfbDisplay display("1400x900x24");
  if (!usable(state, display)) return;
  qvtest::TempDir home;
  auto env = first_start_env(home.path(), display.display());
  // No intro, and no update check within the span (its first comes 15 s after the start).
  env["KVO_DESKTOP_INTRO"] = "off";
  env["KVO_DESKTOP_AUTOMATION"] = "";
  double app_wakes = 0, peer_wakes = 0, app_cpu = 0, peer_cpu = 0;
  std::string by_thread;
  for (auto _ : state) {
    Program app(kApp, env, home.path() / "project");
    Program peer(kPeer, env, home.path() / "project");
    if (!app.first_frame_ms() || !peer.first_frame_ms()) {
      state.SkipWithError("a program showed no frame");
      return;
    }
    std::this_thread::sleep_for(kSettle);
    const Activity app_before = activity(app.pid()), peer_before = activity(peer.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(kIdleSpan);
    const Activity app_after = activity(app.pid()), peer_after = activity(peer.pid());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    app_wakes = static_cast<double>(app_after.wakes - app_before.wakes) / seconds;
    peer_wakes = static_cast<double>(peer_after.wakes - peer_before.wakes) / seconds;
    app_cpu = 100 * (app_after.cpu_seconds - app_before.cpu_seconds) / seconds;
    // By thread name, counted as the total is (unnamed threads share the program's name).
    for (const auto& [name, wakes] : app_after.wakes_by_thread) {
      const auto before = app_before.wakes_by_thread.find(name);
      const long long woke =
          wakes - (before != app_before.wakes_by_thread.end() ? before->second : 0);
      if (woke > 0)
        by_thread += fmt::format("{}{} {:.2f}", by_thread.empty() ? "" : ", ", name,
                                 static_cast<double>(woke) / seconds);
    }
    peer_cpu = 100 * (peer_after.cpu_seconds - peer_before.cpu_seconds) / seconds;
  }
  state.counters["app_wakeups_per_s"] = app_wakes;
  state.counters["peer_wakeups_per_s"] = peer_wakes;
  state.counters["app_cpu_percent"] = app_cpu;
  state.counters["peer_cpu_percent"] = peer_cpu;
  fmt::print(
      "at rest: application {:.2f} wake-ups a second and {:.2f} % of a core, minimal SDL "
      "program {:.2f} and {:.2f} % (the goal: at most 1 a second, below 0.2 %); the "
      "application's threads that woke, a second: {}\n",
      app_wakes, app_cpu, peer_wakes, peer_cpu, by_thread.empty() ? "none" : by_thread);
}
BENCHMARK(BM_AtRest)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
